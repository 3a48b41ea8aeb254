#pragma once
// A connected data client on a real data server office, the message port that
// records what the user was shown, and helpers to read the office's files.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "dataclient/tcd.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "foundation/message_port.h"
#include "foundation/testing/recording_message_port.h"
#include "tests/filestore/data_server_office.h"

namespace kovra::testing_support {

class FileStoreFixture : public testing::Test {
  protected:
    void StartOffice(bool demo, const std::map<std::string, std::string>& settings = {}) {
        office = std::make_unique<DataServerOffice>(demo, settings);
        ASSERT_TRUE(office->Connect(client));
    }

    // A library opened (and loaded) for a company.
    std::unique_ptr<tBlocoRegQdArquivosDiversosStore> OpenStore(int32_t company) {
        auto store = std::make_unique<tBlocoRegQdArquivosDiversosStore>(&client);
        store->SetCompany(company);
        EXPECT_TRUE(store->OpenChecked(true));
        return store;
    }

    std::unique_ptr<tBlocoRegQdArquivosDiversosIdf> OpenIdentifiers() {
        auto identifiers = std::make_unique<tBlocoRegQdArquivosDiversosIdf>(&client);
        EXPECT_TRUE(identifiers->OpenChecked(true));
        return identifiers;
    }

    // The bytes of a file of the office; none when it does not exist.
    std::optional<std::string> OfficeFile(const std::string& clientPath) const {
        std::ifstream in(office->FileOf(clientPath), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static std::string Bytes(std::size_t size, unsigned seed) {
        std::string bytes(size, '\0');
        uint32_t state = seed * 2654435761u + 1;
        for (char& c : bytes) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<char>(state >> 24);
        }
        return bytes;
    }

    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    std::unique_ptr<DataServerOffice> office;
    TCD client;
};

}  // namespace kovra::testing_support

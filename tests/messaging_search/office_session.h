/*
 * Points a data client at a running server process through a settings file in a temporary folder,
 * then reads that server's tables for the tests. Building a session only prepares its client and
 * user; it has to be connected before tables are loaded through it. The fixture owns the server
 * and its sessions, connects each session as it adds it, and keeps a recording port in place
 * meanwhile. The loading helpers build new objects on every call, so tests see what the server
 * holds, not what an earlier object remembers.
 */
#pragma once
// One workstation of an office served by a real kovra-dataserver for the
// search and generator tests: its own data client, a logged-in office user
// with a current company, the sections object and the messaging users table.
// The fixture records what the user is shown.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "foundation/message_port.h"
#include "foundation/testing/recording_message_port.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

class OfficeSession {
  public:
    OfficeSession(DataServerProcess& server, int number, const char* name, int32_t company) {
        client.SetWorkingFolder(folder.Path());
        client.Installation().AccessToken = server.Token();
        // The stream is a temporary, closed at the end of this statement and so before Connect.
        // Binary mode keeps \r\n as written on every platform.
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
        user.User.Key = UserKey(number);
        user.User.Name = name;
        user.Number = std::to_string(number);
        user.Departments = 7;
        user.CurrentCompany = {company, "EMPRESA " + std::to_string(company), "FANTASIA", ""};
    }
    // Not copyable, because sections holds the address of this object's own client.
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    bool Connect() {
        client.Activate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A timeout has no report of its own: it shows in the state checks after the loop.
        while (client.Connecting() && std::chrono::steady_clock::now() < deadline)
            client.ProcessEvents();
        return client.IsActive() && client.Accepted();
    }

    tKovraSecaoConversas& Section(std::string_view table) {
        return *sections.SectionByTable(table);
    }

    // A fresh look at a section's active table on the server.
    std::unique_ptr<tBlocoRegKovraConversa> LoadSection(std::string_view table) {
        const tKovraSecaoConversas& section = Section(table);
        auto loaded = std::make_unique<tBlocoRegKovraConversa>(
            section.Active->TableName(), section.KeyPrefix, section.Active->FileName, &client);
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(loaded->OpenAndLoad());
        loaded->SetSortMode(kSortKey);
        return loaded;
    }

    // The messages of a conversation of a section, loaded read-only.
    std::unique_ptr<tBlocoRegKovraMensagemIndividual> LoadMessages(std::string_view table,
                                                                   std::string_view key) {
        auto messages = std::make_unique<tBlocoRegKovraMensagemIndividual>(&client);
        messages->SetFolder(Section(table).Active->FileName);
        messages->SetConversationKey(key);
        EXPECT_TRUE(messages->OpenMessages(true, true));
        return messages;
    }

    // Destruction runs in reverse order: sections before the client it uses, the client before its
    // folder.
    TempFolder folder;
    TCD client;
    tKovraUsuarioLogado user;
    tBlocoRegKovraConversasCtb sections{&client};
};

class OfficeTest : public testing::Test {
  protected:
    explicit OfficeTest(DataServerProcess::Options options = {.Demo = true, .ExtraSettings = {}})
        : server(std::move(options)) {}

    OfficeSession& Add(int number, const char* name, int32_t company) {
        // Held by pointer, so references handed out earlier stay valid when the vector grows.
        sessions.push_back(std::make_unique<OfficeSession>(server, number, name, company));
        EXPECT_TRUE(sessions.back()->Connect());
        return *sessions.back();
    }

    DataServerProcess server;
    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    // Declared last so that the sessions go first, while server and port still exist.
    std::vector<std::unique_ptr<OfficeSession>> sessions;
};

}  // namespace kovra::testing_support

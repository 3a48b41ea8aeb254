#pragma once
// One workstation of the demo office for the messaging tests: its own data
// client connected to the test's server, a logged-in demo user, and the
// sections object. Several workstations share the process's message port,
// which the fixture records.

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
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/section_loader.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {

// The demo office's users as the login would fill them.
struct DemoLogin {
    int Number;
    const char* Name;
    uint16_t Departments;
    std::vector<int32_t> Companies;
    bool MayArchive;
};

inline const DemoLogin kAna{1, "ANA PAULA FERREIRA", 7, {1, 2, 3, 4, 5, 9, 12}, true};
inline const DemoLogin kBruno{2, "BRUNO CARVALHO", 2, {1, 2, 3, 4, 5, 9}, false};
inline const DemoLogin kDaniel{4, "DANIEL SOUZA", 5, {1, 2, 3, 4}, false};
inline const DemoLogin kElisa{5, "ELISA RAMOS", 4, {1, 5, 9}, true};

class Workstation {
  public:
    Workstation(DataServerProcess& server, const DemoLogin& login) {
        client.SetWorkingFolder(folder.Path());
        client.Installation().AccessToken = server.Token();
        std::ofstream(client.SettingsFile(), std::ios::binary)
            << "SERVIDOR=127.0.0.1\r\nPORTA=" << server.Port() << "\r\n";
        user.User.Key = UserKey(login.Number);
        user.User.Name = login.Name;
        user.Number = std::to_string(login.Number);
        user.Departments = login.Departments;
        user.MayArchive = login.MayArchive;
        for (int32_t code : login.Companies)
            user.Companies.Add({code, "EMPRESA " + std::to_string(code), "", ""});
        user.CurrentCompany = {login.Companies.front(), "EMPRESA", "FANTASIA", "11222333000181"};
    }
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    bool Connect() {
        client.Activate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client.Connecting() && std::chrono::steady_clock::now() < deadline)
            client.ProcessEvents();
        return client.IsActive() && client.Accepted();
    }

    void SetCompany(int32_t code) { user.CurrentCompany.Code = code; }

    tKovraSecaoConversas& Section(std::string_view table) {
        return *sections.SectionByTable(table);
    }
    tKovraSecaoConversas& Messages() { return Section(tBlocoRegKovraConversasCtb::kMessages); }
    tKovraSecaoConversas& Announcements() {
        return Section(tBlocoRegKovraConversasCtb::kAnnouncements);
    }

    // What the sections window does when it starts: open the section, then
    // load its list.
    SectionLoader& OpenSection(tKovraSecaoConversas& section, bool archive = false) {
        EXPECT_TRUE(sections.OpenSectionTable(section, archive));
        loaders.push_back(std::make_unique<SectionLoader>(sections, section, archive, user));
        loaders.back()->Load();
        return *loaders.back();
    }

    TempFolder folder;
    TCD client;
    tKovraUsuarioLogado user;
    tBlocoRegKovraConversasCtb sections{&client};
    std::vector<std::unique_ptr<SectionLoader>> loaders;
};

class DemoOfficeTest : public testing::Test {
  protected:
    DemoOfficeTest() : server(DataServerProcess::Options{.Demo = true, .ExtraSettings = {}}) {}

    Workstation& Add(const DemoLogin& login) {
        workstations.push_back(std::make_unique<Workstation>(server, login));
        EXPECT_TRUE(workstations.back()->Connect());
        return *workstations.back();
    }

    DataServerProcess server;
    RecordingMessagePort messages;
    ScopedMessagePort useMessages{messages};
    std::vector<std::unique_ptr<Workstation>> workstations;
};

}  // namespace kovra::testing_support

// A command's tables are closed when it ends, also while its failure unwinds.
// A close that fails then (the data server stopped answering, the connection
// still up) must not end the program: the failure goes on to be reported.

#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <stdexcept>

#include "cli/cli_message_port.h"
#include "cli/section_work.h"
#include "cli/session.h"
#include "dataclient/server_error.h"
#include "messaging/kovra_conversas_ctb.h"
#include "tests/support/data_server_process.h"

namespace kovra::testing_support {
namespace {

TEST(SectionWorkClose, AFailedCloseWhileAFailureUnwindsDoesNotEndTheProgram) {
    DataServerProcess server(DataServerProcess::Options{.Demo = true, .ExtraSettings = {}});
    std::ostringstream err;
    cli::CliMessagePort port(err, false);
    ScopedMessagePort usePort(port);
    InstallationSettings installation;
    installation.AccessToken = server.Token();
    cli::Session session("127.0.0.1", server.Port(), installation);
    ASSERT_EQ(session.Connect(), cli::kExitDone) << err.str();
    ASSERT_EQ(session.Login("1", "ana123"), cli::kExitDone) << err.str();
    session.Client().SetReplyTimeLimitMs(300);

    const auto failWhileServerStops = [&] {
        cli::SectionWork work(session, tBlocoRegKovraConversasCtb::kMessages);
        if (!work.Open(false)) return;
        ::kill(server.Pid(), SIGSTOP);
        throw std::runtime_error("the command failed");
    };
    EXPECT_THROW(failWhileServerStops(), std::runtime_error) << err.str();
    ::kill(server.Pid(), SIGCONT);
    EXPECT_EQ(session.Client().LastErrorCode(), kErrTimeout) << err.str();
}

}  // namespace
}  // namespace kovra::testing_support

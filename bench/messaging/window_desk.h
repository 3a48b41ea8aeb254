#pragma once
// What the window benchmarks share: a workstation whose data client the Qt
// event loop drives, as in the program, and the process's resident memory.

#include "dataclient/tcd.h"
#include "dataclient/tests/temp_folder.h"
#include "messaging/kovra_usuario_logado.h"
#include "tests/support/data_server_process.h"
#include "uikit/data_client_bridge.h"

namespace kovra::bench {

// Connected to the server and accepted (or throws), with an office user of
// departments 1 to 3 and companies 1 to 12.
class Desk {
  public:
    explicit Desk(const testing_support::DataServerProcess& server);

    testing_support::TempFolder folder;
    TCD client;
    tKovraUsuarioLogado user;

  private:
    DataClientBridge bridge_;
};

// In KiB, from /proc/self/status; 0 when unknown.
long ResidentKib();

}  // namespace kovra::bench

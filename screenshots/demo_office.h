#pragma once

// The demo office a screenshot needs data from: a temporary office made by
// "kovra-dataserver init --demo", served on a free loopback port until the
// object goes, and a data client connected to it through the windows' bridge.
// Started on first use only, so screenshots that need no data start no server.

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "dataclient/tcd.h"
#include "masterdata/bloco_dados_empresas.h"
#include "uikit/data_client_bridge.h"

namespace kovra::screenshots {

class DemoOffice {
  public:
    DemoOffice() = default;
    ~DemoOffice();
    DemoOffice(const DemoOffice&) = delete;
    DemoOffice& operator=(const DemoOffice&) = delete;

    // The connected client, the office started and connected at the first
    // call; nullptr (with the reason on stderr) when that failed.
    TCD* Client();
    DataClientBridge* Bridge() { return bridge_.get(); }
    // The office's port, access token and server name (after Client()).
    int Port() const { return port_; }
    std::string Token() const;
    std::string ServerName() const;
    // The office's companies, read once (sorted by name); nullptr without a
    // connection.
    tBlocoDadosEmpresas* Companies();

  private:
    bool Start();
    bool Connect();

    bool tried_ = false;
    std::unique_ptr<QTemporaryDir> folder_;
    QProcess server_;
    int port_ = 0;
    std::unique_ptr<TCD> client_;
    std::unique_ptr<DataClientBridge> bridge_;
    std::unique_ptr<tBlocoDadosEmpresas> companies_;
};

// The data server program: $KOVRA_DATASERVER, else the one built beside this
// program.
QString DataServerProgram();

}  // namespace kovra::screenshots

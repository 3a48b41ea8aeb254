#pragma once
// The four office tables the messaging client reads: companies, users,
// profiles and company access, each through its database handle. One
// process-wide instance is created at start-up; the main window opens the
// handles right after connecting and before the first login (handles belong
// to a connection, so they are opened again after every new connection).
//
// Thread rules: UI thread.

#include "masterdata/cd_empresas.h"
#include "masterdata/cd_usuario.h"
#include "masterdata/cd_usuario_empr.h"

namespace kovra {

class TCD;

class OfficeTables {
  public:
    explicit OfficeTables(TCD* client = nullptr);
    OfficeTables(const OfficeTables&) = delete;
    OfficeTables& operator=(const OfficeTables&) = delete;

    // The main window's step after connecting: the four handles are created
    // on the data server, not yet opened. Raises as the data client does.
    void Create();
    // The login's steps: the four tables opened in one request, and closed
    // again in one request when the login ends. Raise as the data client does.
    bool OpenTables();
    void Close();
    // Create, then OpenTables.
    bool Open();
    // All four handles were created on the current connection.
    bool Created() const;
    // All four handles are open on the current connection.
    bool IsOpen() const;

    static OfficeTables* Global();
    static void SetGlobal(OfficeTables* tables);

    tCDEmpresas Companies;
    tCDUsuario Users;
    tCDUsuario Profiles;
    tCDUsuarioEmpr Access;

  private:
    TCD& client_;
};

}  // namespace kovra

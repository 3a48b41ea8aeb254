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

    // Creates and opens the four handles; raises as the data client does.
    bool Open();
    void Close();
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

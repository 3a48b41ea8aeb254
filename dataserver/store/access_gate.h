// The access rules of a server that checks access (setting CHECK_ACCESS):
// which user each session works as, and what that user may reach. A session
// reaches nothing but the login (kLoginCommand) until an office user logged
// in on it; logins travel only over TLS or loopback; failed logins slow the
// address down (LoginThrottle) and are logged with the address, never with
// the password.
//
// Raw office tables, for a logged-in session: "USUARIOS" holds the user's own
// record only, its password bytes blank; "USUARIOSPERFIL" his profile's;
// "USUARIOEMPRESAS" his own rows; "EMPRESAS" the companies he may work for.
//
// With the setting off the gate is not consulted at all.
//
// Thread rules: called under the store's lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dataclient/codec/envelope.h"
#include "dataserver/store/login_throttle.h"
#include "dataserver/store/office_service.h"
#include "dataserver/store/raw_tables.h"
#include "dataserver/store/server_login.h"
#include "dataserver/store/session_access.h"

namespace kovra::server {

// The refusal of anything a session may not reach.
inline constexpr std::string_view kAccessRefused = "Acesso recusado.";

class AccessGate {
  public:
    AccessGate(RawTables& tables, std::filesystem::path root, AccessOptions options);

    bool Enabled() const { return options_.CheckAccess; }
    const AccessOptions& Options() const { return options_; }
    // protectedWay: the connection is TLS or loopback.
    void OpenSession(int session, std::string address, bool protectedWay);
    void CloseSession(int session);

    ReplyEnvelope Login(int session, const RequestEnvelope& request);
    // Nothing while no user logged in on the session.
    const SessionAccess* AccessOf(int session) const;

    // Whether a raw record is the session's to see; blanks what it may not
    // see of a visible one.
    bool RawRecordVisible(int session, const RawTableInfo& table, std::string& record) const;

  private:
    struct Session {
        std::string Address;
        bool Protected = false;
        std::unique_ptr<SessionAccess> Access;
    };
    ReplyEnvelope LoginReply(const RequestEnvelope& request, std::string messages,
                             const std::string& workRecord) const;
    void LogRefusal(const Session& session, std::string_view number, std::string_view why) const;

    ServerLogin login_;
    AccessOptions options_;
    LoginThrottle throttle_;
    std::map<int, Session> sessions_;
};

}  // namespace kovra::server

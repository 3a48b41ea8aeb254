/*
 * Keeps one entry per session number and decides what that session may read. Login drops any
 * earlier user, then passes the transport check, the throttle and the validation in turn, and
 * stores a SessionAccess when all three let it through. RawRecordVisible later reads that stored
 * access through AccessOf and matches a record against it by table name, so a session without a
 * finished login sees no raw record. Both the refusals and the successful logins leave through
 * LoginReply, and each refusal is logged first.
 */
#include "dataserver/store/access_gate.h"

#include <iostream>

#include "dataserver/store/request_params.h"
#include "foundation/text_rules.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/raw_fields.h"
#include "masterdata/usuario_empr_layout.h"
#include "masterdata/usuario_layout.h"

namespace kovra::server {

namespace {

constexpr std::size_t kLoggedNumberLength = 16;

// What a client typed, fit for one log line.
std::string LoggedText(std::string_view text) {
    // Control bytes and bytes outside ASCII become '?', so a typed line break cannot start a log
    // line of its own, and the cut at 16 bytes keeps long input from flooding the log.
    std::string out;
    for (char c : text.substr(0, kLoggedNumberLength)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte >= 0x20 && byte < 0x7F ? c : '?';
    }
    return out;
}

std::string WaitMessage(std::chrono::milliseconds wait) {
    // Rounds up to whole seconds so the user is not told to come back too early: 1500 ms gives
    // 2499 / 1000 = 2, and 1 ms gives 1 instead of 0.
    const auto seconds = (wait.count() + 999) / 1000;
    return "Muitas tentativas de login sem sucesso. Tente novamente em " + std::to_string(seconds) +
           " segundo(s).\r";
}

void BlankPassword(std::string& record) {
    raw::SetTextAt(record.data(), usuario::kPassword, {}, usuario::kPasswordCapacity);
}

// The size is checked first because the layout helpers get a bare pointer and no length. The
// password is blanked after the match, so a record that is turned down stays unchanged.
bool OwnUserRecord(const SessionAccess& access, std::string& record) {
    if (record.size() < usuario::kRecordSize) return false;
    if (!usuario::MatchesNumber(record.data(), access.NumberText)) return false;
    BlankPassword(record);
    return true;
}

bool OwnProfileRecord(const SessionAccess& access, std::string& record) {
    // A profile of zero or less counts as having none; without this test a record numbered 0 could
    // match a user without a profile.
    if (record.size() < usuario::kRecordSize || access.Profile <= 0) return false;
    if (!usuario::MatchesNumber(record.data(), std::to_string(access.Profile))) return false;
    BlankPassword(record);
    return true;
}

bool OwnAccessRecord(const SessionAccess& access, const std::string& record) {
    return record.size() >= usuario_empr::kRecordSize &&
           usuario_empr::User(record.data()) == access.UserNumber;
}

bool AllowedCompany(const SessionAccess& access, const std::string& record) {
    return record.size() >= empresa::kRecordSize && access.MayWorkFor(empresa::Code(record.data()));
}

}  // namespace

// Members are built in the order the class declares them, and throttle_ reads its delay from
// options_, the member, since the parameter has been moved from by then. Moving throttle_ above
// options_ in the class would read an unbuilt object.
AccessGate::AccessGate(RawTables& tables, std::filesystem::path root, AccessOptions options)
    : login_(tables, std::move(root)),
      options_(std::move(options)),
      throttle_(options_.FirstDelay) {
    if (!options_.Log) {
        options_.Log = [](const std::string& line) { std::cerr << line << "\n" << std::flush; };
    }
    if (!options_.Clock) options_.Clock = [] { return std::chrono::steady_clock::now(); };
}

void AccessGate::OpenSession(int session, std::string address, bool protectedWay) {
    Session& state = sessions_[session];
    state.Address = std::move(address);
    state.Protected = protectedWay;
    // A session number that is used again must not inherit the user of the connection before it.
    state.Access.reset();
}

void AccessGate::CloseSession(int session) {
    sessions_.erase(session);
}

// The pointer belongs to the session entry and dies with the next Login, OpenSession or
// CloseSession for that number, so callers must not keep it.
const SessionAccess* AccessGate::AccessOf(int session) const {
    auto found = sessions_.find(session);
    if (found == sessions_.end() || !found->second.Access) return nullptr;
    return found->second.Access.get();
}

ReplyEnvelope AccessGate::Login(int session, const RequestEnvelope& request) {
    // A number that was not opened gets a fresh entry here, whose Protected is false, so its login
    // is refused below.
    Session& state = sessions_[session];
    // Asking to log in gives up whoever the session worked as.
    state.Access.reset();
    RequestParams params(request);
    const std::string number = params.Text("SDUSUARIO");
    if (!state.Protected) {
        LogRefusal(state, number, "connection without TLS");
        return LoginReply(request, "Login recusado: conex\xE3o sem TLS.\r", {});
    }
    const auto now = options_.Clock();
    // The throttle counts the trimmed number, so adding blanks around a user number does not start
    // a new count.
    const std::string user = Trim(number);
    // Runs before the validation, so a password sent during the wait is not tested at all. Such an
    // attempt is logged but not counted as another failure.
    if (auto wait = throttle_.Wait(state.Address, user, now); wait.count() > 0) {
        LogRefusal(state, number, "tried again too soon");
        return LoginReply(request, WaitMessage(wait), {});
    }
    // Filled apart from the session and moved in after the validation succeeds; a refused login
    // leaves no half-filled access behind.
    auto access = std::make_unique<SessionAccess>();
    std::string work;
    auto messages = login_.Validate(number, params.Text("SDSENHA"), *access, work);
    if (!messages.empty()) {
        throttle_.Failed(state.Address, user, now);
        LogRefusal(state, number, "refused by the validation");
        return LoginReply(request, std::move(messages), {});
    }
    throttle_.Succeeded(user);
    state.Access = std::move(access);
    return LoginReply(request, {}, work);
}

ReplyEnvelope AccessGate::LoginReply(const RequestEnvelope& request, std::string messages,
                                     const std::string& workRecord) const {
    ReplyEnvelope reply;
    reply.RequestNumber = request.RequestNumber;
    reply.Message = std::move(messages);
    // The first data byte is 1 for success and 0 for refusal, and an empty message is what marks
    // success. The work record follows it on success alone.
    reply.Data.assign(1, reply.Message.empty() ? '\1' : '\0');
    if (reply.Message.empty()) reply.Data += workRecord;
    return reply;
}

void AccessGate::LogRefusal(const Session& session, std::string_view number,
                            std::string_view why) const {
    options_.Log("kovra-dataserver: login of user \"" + LoggedText(Trim(number)) + "\" from " +
                 (session.Address.empty() ? std::string("?") : session.Address) + " refused (" +
                 std::string(why) + ")");
}

bool AccessGate::RawRecordVisible(int session, const RawTableInfo& table,
                                  std::string& record) const {
    const SessionAccess* access = AccessOf(session);
    if (access == nullptr) return false;
    if (table.Name == "USUARIOS") return OwnUserRecord(*access, record);
    if (table.Name == "USUARIOSPERFIL") return OwnProfileRecord(*access, record);
    if (table.Name == "USUARIOEMPRESAS") return OwnAccessRecord(*access, record);
    if (table.Name == "EMPRESAS") return AllowedCompany(*access, record);
    // A table without a rule of its own is hidden, so a new raw table stays closed until a line is
    // added above.
    return false;
}

}  // namespace kovra::server

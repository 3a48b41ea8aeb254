/*
 * Runs requests one at a time under a single mutex and takes each through the same stages: command
 * lookup, parameter check, access guard, then the raw, file or block handler. A guard may end a
 * request early by returning a finished reply, or by throwing, which Handle turns into an error
 * reply. Session opening and closing and outside work on the registry take the same mutex. Two
 * atomics arrange who gets it first: waiting_ counts those queued, and storeWorkWaiting_ holds new
 * requests back while outside work waits.
 */
#include "dataserver/store/office_store.h"

#include <sys/resource.h>

#include <algorithm>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataserver/store/office_layout.h"
#include "dataserver/store/request_params.h"
#include "dataserver/store/store_error.h"

namespace kovra::server {

namespace {

constexpr int kFailure = 1;

// The message is cut to kMaxMessageLength before the scan, so only the part that is sent gets its
// NUL bytes turned into blanks.
ReplyEnvelope Failure(int requestNumber, std::string message) {
    ReplyEnvelope reply;
    reply.RequestNumber = requestNumber;
    reply.ResultCode = kFailure;
    if (message.size() > kMaxMessageLength) message.resize(kMaxMessageLength);
    for (char& c : message) {
        if (c == '\0') c = ' ';
    }
    reply.Message = std::move(message);
    return reply;
}

// Evaluated as the argument of raw_, so the server folder is created before the tables inside it
// are set up. The error_code overload keeps a failed creation from throwing here.
std::filesystem::path PreparedDatabase(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::create_directories(ServerFolder(root), ec);
    return OfficeDatabase(root);
}

// Each idle table keeps its database and log files open: the idle tables take
// at most a third of the descriptors the process may open, leaving room for
// connections and plain files.
std::size_t IdleTableBudget(std::size_t wanted) {
    // With a soft limit of 1024 the budget is (1024 - 512) / 3 / 2 = 85 tables, the last division
    // because a table takes two descriptors. A limit of 512 or less leaves no idle tables at all,
    // and an unknown or unlimited one grants what was wanted.
    constexpr rlim_t kReserved = 512;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    if (limit.rlim_cur <= kReserved) return 0;
    return std::min<std::size_t>(wanted, (limit.rlim_cur - kReserved) / 3 / 2);
}

}  // namespace

// Members are built in the order the header declares them, not the order written here. gate_ takes
// raw_'s tables, and messaging_ and fileAccess_ take gate_, so moving a declaration could hand out
// a member that is not yet built.
OfficeStore::OfficeStore(const std::filesystem::path& root, const StoreLimits& limits)
    : registry_(root, RegistryLimits{IdleTableBudget(limits.IdleTables), limits.SessionTables,
                                     limits.EventLogBytes, limits.SessionMemoryBytes}),
      disk_(root,
            DiskLimits{limits.FreeSpaceFloor, limits.OfficeQuotaBytes, limits.SessionQuotaBytes}),
      raw_(PreparedDatabase(root)),
      files_(registry_, &disk_),
      blocks_(registry_, &disk_),
      gate_(raw_.Tables(), root, limits.Access),
      messaging_(gate_, registry_),
      fileAccess_(gate_, messaging_),
      warmer_(registry_, lock_, waiting_) {
    for (const auto& file : limits.ServerFiles)
        registry_.Office().AddServerFile(file);
    // Without access checks neither the view nor the filter is installed, and raw_ then reads and
    // counts straight from its tables instead of scanning them for each session.
    if (gate_.Enabled()) {
        blocks_.SetView(&messaging_);
        raw_.SetFilter([this](int session, const RawTableInfo& table, std::string& record) {
            return gate_.RawRecordVisible(session, table, record);
        });
    }
    // Started last because the constructor does not hold lock_: the server files, view and filter
    // must be in place before another thread shares the registry.
    warmer_.Start();
}

OfficeStore::~OfficeStore() = default;

void OfficeStore::OpenSession(int session, const std::string& address, bool protectedWay) {
    auto guard = Lock();
    gate_.OpenSession(session, address, protectedWay);
}

// Counted while waiting, so that the tables opened ahead step aside.
std::unique_lock<std::mutex> OfficeStore::Lock() {
    ++waiting_;
    // Sleeps while outside work is waiting for the mutex. This only settles the order of arrival;
    // the mutex alone protects the data.
    storeWorkWaiting_.wait(true);
    std::unique_lock guard(lock_);
    --waiting_;
    return guard;
}

// Taking the lock means no request is halfway through a handler while the session's state is
// dropped from each part.
void OfficeStore::CloseSession(int session) {
    auto guard = Lock();
    files_.CloseSession(session);
    disk_.CloseSession(session);
    raw_.CloseSession(session);
    registry_.CloseSession(session);
    gate_.CloseSession(session);
    messaging_.CloseSession(session);
}

ReplyEnvelope OfficeStore::Handle(int session, const RequestEnvelope& request,
                                  const std::function<void()>& keepAlive) {
    // Held until the reply is built, so a long command in one session delays all the others.
    auto guard = Lock();
    try {
        return Dispatch(session, request, keepAlive);
    } catch (const StoreError& error) {
        // A StoreError carries text meant for the client and is sent unchanged; other exceptions
        // get the "Erro interno" prefix.
        return Failure(request.RequestNumber, error.what());
    } catch (const std::exception& error) {
        return Failure(request.RequestNumber, std::string("Erro interno: ") + error.what());
    }
}

// The work runs with the mutex held and must not call back into a method that locks, since
// std::mutex is not recursive. Its exceptions reach the caller, not a reply.
void OfficeStore::WithStoreLocked(const std::function<void(BlockRegistry&)>& work) {
    ++waiting_;
    storeWorkWaiting_ = true;
    std::unique_lock guard(lock_);
    // Cleared as soon as the mutex is held, not after the work: requests sleeping on the flag wake
    // up and queue on the mutex instead.
    storeWorkWaiting_ = false;
    storeWorkWaiting_.notify_all();
    --waiting_;
    work(registry_);
}

ReplyEnvelope OfficeStore::Dispatch(int session, const RequestEnvelope& request,
                                    const std::function<void()>& keepAlive) {
    const CommandSpec* command = FindCommand(request.Command);
    if (command == nullptr) {
        throw StoreError("Comando " + std::to_string(request.Command) + " n\xE3o suportado.");
    }
    if (auto bad = FindBadParameter(*command, request); !bad.empty()) {
        throw StoreError("Par\xE2metro " + bad + " inv\xE1lido ou n\xE3o informado.");
    }
    // Comes after the parameter check and before any handler, so a refused command changes no
    // table or file.
    if (auto guarded = Guard(session, request)) return std::move(*guarded);
    ReplyEnvelope reply;
    reply.RequestNumber = request.RequestNumber;
    if (RawCommands::Handles(command->Number)) {
        reply.Data = raw_.Handle(session, request);
        return reply;
    }
    switch (command->Reply) {
        case ReplyLayout::FirstByte:
        case ReplyLayout::IndividualFile:
            reply.Data = files_.Handle(session, request);
            break;
        case ReplyLayout::RecordBlock:
            reply.Data = BuildRecordBlockReply(blocks_.Handle(session, request, keepAlive));
            break;
        default:
            // Authentication belongs to the network side, before any session work.
            throw StoreError("Comando " + std::string(command->Name) + " n\xE3o suportado.");
    }
    return reply;
}

// An empty result means the command may go on; a value is the complete reply.
std::optional<ReplyEnvelope> OfficeStore::Guard(int session, const RequestEnvelope& request) {
    if (!gate_.Enabled()) {
        if (request.Command == kLoginCommand) {
            throw StoreError(
                "Comando KovraLogin n\xE3o suportado: o servidor n\xE3o verifica "
                "logins (CHECK_ACCESS=0).");
        }
        return std::nullopt;
    }
    if (request.Command == kLoginCommand) {
        // What the session saw belongs to whoever worked on it before.
        messaging_.CloseSession(session);
        return gate_.Login(session, request);
    }
    // With checks enabled, every command other than the login needs a logged-in user, the raw
    // table commands included.
    if (gate_.AccessOf(session) == nullptr) {
        throw StoreError(std::string(kAccessRefused) + " Nenhum usu\xE1rio conectado.");
    }
    if (FileAccess::Handles(request.Command)) return GuardFile(session, request);
    return std::nullopt;
}

// A refused read answers as for an absent file.
std::optional<ReplyEnvelope> OfficeStore::GuardFile(int session, const RequestEnvelope& request) {
    const RequestParams params(request);
    // A path the registry refuses is answered by the command itself.
    const auto mapped = registry_.Map(params.TextOr("SDSTRING", ""));
    if (!mapped.Ok()) return std::nullopt;
    const FileRole role = registry_.Office().Classify(mapped.Path);
    switch (fileAccess_.Check(session, request.Command, mapped.Path, role)) {
        case BlockView::Verdict::Go:
            return std::nullopt;
        case BlockView::Verdict::Refused:
            throw StoreError(std::string(kAccessRefused));
        case BlockView::Verdict::NotFound:
            break;
    }
    ReplyEnvelope reply;
    reply.RequestNumber = request.RequestNumber;
    // Command 56 is answered with one zero byte, the other guarded commands with an
    // individual-file reply of zeros.
    reply.Data = request.Command == 56 ? std::string(1, '\0') : BuildIndividualFileReply(0, 0, 0);
    return reply;
}

}  // namespace kovra::server

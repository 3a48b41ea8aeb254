/*
 * Turns a table's operations into requests to the data server. They pass through Call, which
 * issues the request, parses the reply, refreshes Status and boils the result down to one of three
 * outcomes; the methods then answer a flag, a count or a text. Open stores the entry number
 * together with the connection's serial, and Close and FetchEvents read it back through
 * EntryNumber, so a number from an ended connection is not sent again.
 */
#include "dataclient/record_block.h"

#include <stdexcept>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/reply_checks.h"
#include "dataclient/tcd.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace rh = record_header;

tBlocoRegClienteBC::tBlocoRegClienteBC(int32_t recordSize, std::string tableName, TCD* client)
    : tBlocoDados(recordSize < kHeaderSize ? kHeaderSize : recordSize),
      client_(client != nullptr ? client : TCD::Global()),
      tableName_(std::move(tableName)) {
    if (client_ == nullptr) throw std::invalid_argument("record-block table without a data client");
}

tBlocoRegClienteBC::~tBlocoRegClienteBC() {
    try {
        Close();
    } catch (...) {
        // The failure was shown by the data client; a destructor cannot pass it on.
    }
}

int32_t tBlocoRegClienteBC::EntryNumber() const {
    // Comparing serials voids the number without anyone clearing it: entry 7 taken on serial 3
    // reads as 7 until the serial becomes 4, then as 0.
    return entrySerial_ == client_->ConnectionSerial() ? entryNumber_ : 0;
}

void tBlocoRegClienteBC::SetBlockSize(int32_t n) {
    // Zero or a negative size is ignored and the previous size stays.
    if (n > 0) blockSize_ = n;
}

void tBlocoRegClienteBC::SetFromText(const std::string&, char*) {}

std::string tBlocoRegClienteBC::ToText(const char*) const {
    return {};
}

void tBlocoRegClienteBC::CopyRecord(const char* from, char* to) {
    rh::SetHandle(to, rh::Handle(from));
    rh::SetId(to, rh::Id(from));
    rh::SetKey(to, rh::Key(from));
}

char* tBlocoRegClienteBC::Receive(const char* record) {
    char* copy = AddNew();
    // The virtual call lets a table class bring its own fields along; the answer is null when no
    // row could be added.
    if (copy != nullptr) CopyRecord(record, copy);
    return copy;
}

tBlocoRegClienteBC::Outcome tBlocoRegClienteBC::Call(RequestEnvelope request,
                                                     RecordBlockReply& reply) {
    // The prefix is worked out first because the request is moved away into Issue.
    const CommandSpec* command = FindCommand(request.Command);
    const std::string prefix = command != nullptr ? ErrorPrefix(*command) : std::string();
    const bool answered = client_->Issue(std::move(request), prefix, [&](std::string_view data) {
        ThrowOnLayoutError(ParseRecordBlockReply(data, reply));
    });
    if (!answered) return Outcome::kNotSent;
    // A refusal refreshes Status too, so the server's message can be read after a false answer.
    // Without a reply, Status keeps the values of the previous call.
    Status = {reply.Ok, reply.Text, reply.RecordCount, reply.ChangeStamp};
    return reply.Ok ? Outcome::kOk : Outcome::kRefused;
}

bool tBlocoRegClienteBC::Open(std::string_view fileName, bool load, bool flagA, int32_t numberB,
                              bool flagC, ProgressIndicator* progress, bool flagD, bool flagE) {
    // A blank name keeps the earlier FileName, which is then the one sent.
    if (!IsBlank(fileName)) FileName = Trim(fileName);
    RecordBlockReply reply;
    const RequestEnvelope request =
        requests::BCUserEnter(tableName_, FileName, flagA, numberB, flagC, flagD, flagE);
    if (Call(request, reply) != Outcome::kOk) return false;
    entryNumber_ = reply.FirstValue;
    entrySerial_ = client_->ConnectionSerial();
    // A failed load answers false but does not undo the entry: the table still counts as open and
    // Close still applies.
    return !load || Load(true, progress);
}

bool tBlocoRegClienteBC::Close() {
    const int32_t entry = EntryNumber();
    if (entry <= 0) return false;
    RecordBlockReply reply;
    if (Call(requests::BCUserLeave(tableName_, entry), reply) != Outcome::kOk) return false;
    // Cleared after the server agreed; a refused leave keeps the number, so Close can be called
    // again.
    entryNumber_ = 0;
    return true;
}

bool tBlocoRegClienteBC::SelectIndex(bool on) {
    RecordBlockReply reply;
    return Call(requests::BCSelChaveIndexada(tableName_, on), reply) == Outcome::kOk;
}

bool tBlocoRegClienteBC::SetParentTable(std::string_view parentTable) {
    RecordBlockReply reply;
    return Call(requests::BCSetBlockFatherID(tableName_, parentTable), reply) == Outcome::kOk;
}

bool tBlocoRegClienteBC::SetParentKey(std::string_view parentKey) {
    RecordBlockReply reply;
    return Call(requests::BCSetBlockFatherRecKey(tableName_, parentKey), reply) == Outcome::kOk;
}

int32_t tBlocoRegClienteBC::CountKeys(std::string_view key, bool prefix) {
    RecordBlockReply reply;
    if (Call(requests::BCKeyCount(tableName_, key, prefix), reply) != Outcome::kOk) return 0;
    // Zero can mean no matching key as well as a request that was refused or not sent; Status.Ok
    // tells a refusal apart.
    return reply.SecondValue;
}

bool tBlocoRegClienteBC::ChildInfo(int32_t handle, tRegDadosCompartilhados& info) {
    RecordBlockReply reply;
    if (Call(requests::BCBlockSonReadInfo(tableName_, handle), reply) != Outcome::kOk) return false;
    return info.ParseChildInfo(reply.Body);
}

std::string tBlocoRegClienteBC::RecordFileName(int32_t handle) {
    RecordBlockReply reply;
    if (Call(requests::BCFileName(tableName_, handle), reply) != Outcome::kOk) return {};
    return reply.Body;
}

bool tBlocoRegClienteBC::RaiseEvent(int32_t handle, int32_t id, int32_t kind,
                                    std::string_view key) {
    RecordBlockReply reply;
    return Call(requests::BCGeraEvento(tableName_, handle, id, kind, key), reply) == Outcome::kOk;
}

bool tBlocoRegClienteBC::FetchEvents(tBlocoRegEventoDadosComp& events) {
    RecordBlockReply reply;
    // A table that is not open on this connection sends 0 as its entry number.
    const Outcome outcome = Call(requests::BCFlushEventos(tableName_, EntryNumber()), reply);
    if (outcome != Outcome::kOk) return false;
    // An empty body means no events: the caller's object is left alone and the answer is still
    // true.
    if (!reply.Body.empty()) events.ParseEvents(reply.Body);
    return true;
}

int32_t tBlocoRegClienteBC::ClientCount() {
    RecordBlockReply reply;
    if (Call(requests::BCThreadsCount(tableName_), reply) != Outcome::kOk) return 0;
    return reply.SecondValue;
}

}  // namespace kovra

/*
 * Keeps who has seen which message of a conversation, in a block sorted by message number and
 * user, backed by a server table named after the conversation. SetConversationKey has to come
 * before OpenReadings, which opens the file name built from it. A reading is either noted locally
 * by NotePending and sent later by SaveAllPending, or sent at once by RecordSeen; both ways end in
 * Store. FetchReadings adds what others have stored since. Searches leave their result in the
 * block's current position, so a search and the use of Current() belong under one hold of lock_.
 */
#include "messaging/kovra_visualizacao_mensagens.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/comma_list.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_caminhos.h"
#include "messaging/kovra_usuarios.h"
#include "protocol/data_events.h"

namespace kovra {

namespace rh = record_header;
using Block = tBlocoRegKovraVisualizacaoMensagens;

namespace {

constexpr int16_t kEventInserted = 1;
constexpr int32_t kUserCapacity = 11;

// Ten digits with leading zeros make key order follow the message number. Message 42 gives
// "0000000042USR", and user "123" is appended to that for the full key.
std::string NumberPart(int32_t messageNumber) {
    char text[16];
    std::snprintf(text, sizeof text, "%010d", static_cast<int>(messageNumber));
    return std::string(text) + "USR";
}

void Fill(const tRegKovraVisualizacao& reading, char* record) {
    rh::SetHandle(record, reading.Handle);
    // The key is built from the same number and user that are stored as fields below, since
    // searches go by the key while Entry reads the fields.
    rh::SetKey(record, Block::RecordKey(reading.MessageNumber, reading.User));
    // Copied bytewise because the field's offset in the record need not be aligned for its type;
    // ReadingOf reads it back the same way.
    std::memcpy(record + Block::kMessageNumberAt, &reading.MessageNumber, 4);
    rh::SetCountedText(record + Block::kUserAt, Trim(reading.User).substr(0, kUserCapacity),
                       kUserCapacity);
    std::memcpy(record + Block::kSeenAtAt, &reading.SeenAt, 8);
}

}  // namespace

tBlocoRegKovraVisualizacaoMensagens::tBlocoRegKovraVisualizacaoMensagens(TCD* client)
    : tBlocoRegClienteBC(kRecordSize, std::string(), client) {
    // Keeps the records in key order, which the run of neighbouring entries in ViewersOf depends
    // on. The table name stays empty until SetConversationKey sets it.
    SetSortMode(1);
}

void tBlocoRegKovraVisualizacaoMensagens::SetFolder(std::string_view messageTableFolder) {
    folder_ = std::string(messageTableFolder);
    UpdateFileName();
}

void tBlocoRegKovraVisualizacaoMensagens::SetConversationKey(std::string_view key) {
    conversationKey_ = std::string(key);
    SetTableName(MessageTableName(key) + std::string(kTableSuffix));
    UpdateFileName();
}

// Called by both setters, so folder and conversation key may be set in either order. Without a
// folder the name is the bare table name with ".dat".
void tBlocoRegKovraVisualizacaoMensagens::UpdateFileName() {
    FileName = folder_.empty() ? TableName() + ".dat" : folder_ + "\\" + TableName() + ".dat";
}

std::string tBlocoRegKovraVisualizacaoMensagens::RecordKey(int32_t messageNumber,
                                                           std::string_view userKey) {
    return NumberPart(messageNumber) + Trim(userKey);
}

std::string tBlocoRegKovraVisualizacaoMensagens::Key(int32_t i) const {
    const char* record = At(i);
    return record == nullptr ? std::string() : std::string(rh::Key(record));
}

// Expects number, user and time in the order ToText writes them. The record's key and handle are
// left as they are.
void tBlocoRegKovraVisualizacaoMensagens::SetFromText(const std::string& text, char* record) {
    const auto values = SplitFields(text, ',', false, true);
    const int32_t number = IntFromText(ListItem(values, 1));
    const double seenAt = RealFromText(ListItem(values, 3));
    std::memcpy(record + kMessageNumberAt, &number, 4);
    rh::SetCountedText(record + kUserAt, Trim(ListItem(values, 2)).substr(0, kUserCapacity),
                       kUserCapacity);
    std::memcpy(record + kSeenAtAt, &seenAt, 8);
}

std::string tBlocoRegKovraVisualizacaoMensagens::ToText(const char* record) const {
    const tRegKovraVisualizacao reading = ReadingOf(record);
    return QuotedList(
        "", {std::to_string(reading.MessageNumber), Trim(reading.User), RealText(reading.SeenAt)});
}

void tBlocoRegKovraVisualizacaoMensagens::CopyRecord(const char* from, char* to) {
    if (from != to) std::memcpy(to, from, static_cast<size_t>(kRecordSize));
}

bool tBlocoRegKovraVisualizacaoMensagens::Load(bool force, ProgressIndicator* progress) {
    std::lock_guard guard(lock_);
    return tBlocoRegClienteBC::Load(force, progress);
}

bool tBlocoRegKovraVisualizacaoMensagens::OpenReadings(bool readOnly, bool load,
                                                       ProgressIndicator* progress) {
    // The index is selected only after the open succeeded, and a failure of either step answers
    // false.
    return Open(FileName, load, true, 0, false, progress, true, !readOnly) && SelectIndex(true);
}

tRegKovraVisualizacao tBlocoRegKovraVisualizacaoMensagens::ReadingOf(const char* record) {
    tRegKovraVisualizacao reading;
    // A null record gives an empty reading, so Entry can pass on whatever At returns.
    if (record == nullptr) return reading;
    reading.Handle = rh::Handle(record);
    std::memcpy(&reading.MessageNumber, record + kMessageNumberAt, 4);
    reading.User = std::string(rh::CountedText(record + kUserAt));
    std::memcpy(&reading.SeenAt, record + kSeenAtAt, 8);
    return reading;
}

tRegKovraVisualizacao tBlocoRegKovraVisualizacaoMensagens::Entry(int32_t i) const {
    return ReadingOf(At(i));
}

int32_t tBlocoRegKovraVisualizacaoMensagens::Find(int32_t messageNumber, std::string_view userKey) {
    std::lock_guard guard(lock_);
    // A blank user asks whether anyone has seen the message: the search then takes the first key
    // that begins with the message number.
    const char* found = IsBlank(userKey) ? FindPrefix(NumberPart(messageNumber))
                                         : FindKey(RecordKey(messageNumber, userKey));
    return found == nullptr ? -1 : Current();
}

bool tBlocoRegKovraVisualizacaoMensagens::AddReading(const tRegKovraVisualizacao& reading) {
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    Fill(reading, record.data());
    return AddSorted(record.data()) >= 0;
}

bool tBlocoRegKovraVisualizacaoMensagens::NotePending(int32_t messageNumber,
                                                      std::string_view userKey) {
    std::lock_guard guard(lock_);
    // Find takes lock_ again on the same thread, so the lock has to be a recursive one.
    if (Find(messageNumber, userKey) >= 0) return false;
    // Handle 0 marks a reading that has no server record yet; this method changes the loaded block
    // and sends nothing.
    return AddReading({0, messageNumber, Trim(userKey), NowDateTime()});
}

tBlocoRegKovraVisualizacaoMensagens::SaveOutcome tBlocoRegKovraVisualizacaoMensagens::Store(
    const tRegKovraVisualizacao& reading) {
    std::lock_guard guard(lock_);
    // Answered from the loaded block, which spares the server a request for a reading already
    // known.
    if (Find(reading.MessageNumber, reading.User) >= 0) return SaveOutcome::kPresent;
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    Fill(reading, record.data());
    if (Insert(record.data(), 0, true, false)) {
        return AddSorted(record.data()) >= 0 ? SaveOutcome::kSaved : SaveOutcome::kFailed;
    }
    const int32_t existing = rh::Handle(record.data());
    // A negative handle after a refused insert is the existing record's handle with its sign
    // turned, so -42 leads to reading record 42. Any other value is a plain failure; INT32_MIN
    // cannot be negated.
    if (existing >= 0 || existing == INT32_MIN) return SaveOutcome::kFailed;
    // Another workstation of the same user stored this reading first.
    rh::SetHandle(record.data(), -existing);
    if (!Read(record.data())) return SaveOutcome::kFailed;
    AddSorted(record.data());
    return SaveOutcome::kPresent;
}

bool tBlocoRegKovraVisualizacaoMensagens::SaveOne(const tRegKovraVisualizacao& reading) {
    // A reading that was already there counts as false too, so the answer means "newly stored" and
    // not "is stored".
    return Store(reading) == SaveOutcome::kSaved;
}

bool tBlocoRegKovraVisualizacaoMensagens::SaveAllPending(
    tBlocoRegKovraVisualizacaoMensagens& pending) {
    std::lock_guard guard(lock_);
    // This block's lock is taken first, then that of the pending block. Other code that needs both
    // has to keep this order, or two threads could wait for each other.
    std::lock_guard pendingGuard(pending.lock_);
    bool any = false;
    // Runs from the end because RemoveLocal closes the gap: entries still to be visited keep their
    // index.
    for (int32_t i = pending.Count() - 1; i >= 0; --i) {
        const SaveOutcome outcome = Store(pending.Entry(i));
        // A failed reading stays pending for a later call, while one already present is removed
        // like a saved one but does not make the result true.
        if (outcome == SaveOutcome::kFailed) continue;
        any = any || outcome == SaveOutcome::kSaved;
        pending.RemoveLocal(i);
    }
    return any;
}

bool tBlocoRegKovraVisualizacaoMensagens::RecordSeen(int32_t messageNumber,
                                                     std::string_view userKey, double when) {
    return SaveOne({0, messageNumber, Trim(userKey), when});
}

int32_t tBlocoRegKovraVisualizacaoMensagens::CountUserViews(std::string_view userKey) const {
    const std::string user = Trim(userKey);
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string_view key = rh::Key(At(i));
        // The length is checked first because substr throws when it starts past the end. The rest
        // of the key has to equal the user exactly, so user "12" is not counted for "123".
        if (key.size() >= kUserPartAt && key.substr(kUserPartAt) == user) ++count;
    }
    return count;
}

int32_t tBlocoRegKovraVisualizacaoMensagens::CountUserViewsOnServer(std::string_view userKey) {
    return CountKeys("USR" + Trim(userKey), true);
}

int32_t tBlocoRegKovraVisualizacaoMensagens::CountSeenByAnyone() const {
    // A set, so that a message seen by three users counts once.
    std::set<int32_t> messages;
    for (int32_t i = 0; i < Count(); ++i)
        messages.insert(Entry(i).MessageNumber);
    return static_cast<int32_t>(messages.size());
}

bool tBlocoRegKovraVisualizacaoMensagens::FetchReadings() {
    std::lock_guard guard(lock_);
    tBlocoRegEventoDadosComp events;
    if (!FetchEvents(events)) return false;
    bool added = false;
    for (int32_t i = 0; i < events.Count(); ++i) {
        const tRegEventoDadosComp* event = events.Event(i);
        if (event->Kind != kEventInserted) continue;
        // Readings this block already holds, such as those it stored itself, are skipped without a
        // request to the server.
        if (FindKey(events.EventKey(i)) != nullptr) continue;
        std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
        // The event supplies the handle, and Read fetches the full record by it. When that fails,
        // the remaining events are still handled.
        rh::SetHandle(record.data(), event->Handle);
        if (!Read(record.data())) continue;
        // AddSorted stands on the left of the "or" so that it also runs when an earlier event has
        // already set the flag.
        added = AddSorted(record.data()) >= 0 || added;
    }
    return added;
}

void tBlocoRegKovraVisualizacaoMensagens::ViewersOf(int32_t messageNumber,
                                                    tBlocoRegKovraVisualizacaoMensagens& target) {
    std::lock_guard guard(lock_);
    // Cleared before the search, so a message nobody has seen leaves the target empty. The target
    // has to be another block than this one, whose records would otherwise be gone.
    target.Clear();
    const std::string prefix = NumberPart(messageNumber);
    if (FindPrefix(prefix) == nullptr) return;
    // FindPrefix stops at the first matching key, and in key order the message's other readings
    // follow directly, so the first different prefix ends the run.
    for (int32_t i = Current(); i < Count() && rh::Key(At(i)).starts_with(prefix); ++i)
        target.Receive(At(i));
}

std::string tBlocoRegKovraVisualizacaoMensagens::ViewersText(tBlocoRegKovraUsuarios& users) const {
    std::string text;
    for (int32_t i = 0; i < Count(); ++i) {
        const tRegKovraVisualizacao reading = Entry(i);
        // The break goes before every entry except the first, so the text does not end in an empty
        // line.
        if (i > 0) text += "\r\n";
        // A user missing from the users table has an empty name here and is still recognisable by
        // the key in parentheses.
        text += users.NameOfKey(reading.User) + "  (" + reading.User + ")  " +
                DateText(false, reading.SeenAt) + "  " + TimeText(false, reading.SeenAt);
    }
    return text;
}

}  // namespace kovra

/*
 * Keeps one conversation's messages as fixed-size records that hold a pointer to a heap message,
 * and turns the server's text into those messages and back. The conversation key and the folder
 * give the table name, the file name and the attachment data put into messages, so both must be
 * set before the table is opened or a message prepared. A record in the block owns its message:
 * copying clones it and removal deletes it. Inserted and fetched messages are built in a record
 * outside the block, which takes ownership only when the sorted add succeeds.
 */
#include "messaging/kovra_bloco_mensagens.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "messaging/kovra_caminhos.h"
#include "protocol/data_events.h"

namespace kovra {

namespace rh = record_header;
using Block = tBlocoRegKovraMensagemIndividual;

namespace {

constexpr int16_t kEventInserted = 1;

// The pointer is copied out with memcpy because the record is a plain char buffer, which promises
// no alignment at that offset.
tKovraMensagemIndividual* MessageOf(const char* record) {
    tKovraMensagemIndividual* message = nullptr;
    std::memcpy(&message, record + Block::kMessageAt, sizeof message);
    return message;
}

void SetMessageOf(char* record, tKovraMensagemIndividual* message) {
    std::memcpy(record + Block::kMessageAt, &message, sizeof message);
}

// Allocates only when the slot is null, so a record filled again keeps its message object. The
// record's bytes must therefore start zeroed, or leftover bytes would be taken for a pointer.
tKovraMensagemIndividual& EnsureMessage(char* record) {
    if (MessageOf(record) == nullptr) SetMessageOf(record, new tKovraMensagemIndividual());
    return *MessageOf(record);
}

std::string IdKey(int32_t id) {
    char text[16];
    // Padding with spaces makes text order equal number order: 9 sorts before 10, while unpadded
    // "10" would come before "9". The longest int32 takes 11 characters, so 16 bytes are enough.
    std::snprintf(text, sizeof text, "%10d", static_cast<int>(id));
    return text;
}

}  // namespace

// A record outside the block that owns its message until the block takes it.
class tBlocoRegKovraMensagemIndividual::LooseRecord {
  public:
    explicit LooseRecord(Block& block)
        : block_(block), bytes_(static_cast<size_t>(kRecordSize), '\0') {}
    // Unless Release was called, the message is freed through the block's own hook, so leaving
    // early after a failed read or add does not leak it.
    ~LooseRecord() {
        if (!released_) block_.OnRemoving(bytes_.data());
    }
    // A copy would hold the same pointer, and both destructors would delete the message.
    LooseRecord(const LooseRecord&) = delete;
    LooseRecord& operator=(const LooseRecord&) = delete;

    char* Bytes() { return bytes_.data(); }
    void Release() { released_ = true; }

  private:
    Block& block_;
    std::vector<char> bytes_;
    bool released_ = false;
};

tBlocoRegKovraMensagemIndividual::tBlocoRegKovraMensagemIndividual(TCD* client)
    : tBlocoRegClienteBC(kRecordSize, std::string(), client) {
    SetSortMode(1);
}

tBlocoRegKovraMensagemIndividual::~tBlocoRegKovraMensagemIndividual() {
    // Must happen here: once the base destructor runs, virtual calls no longer reach this class's
    // OnRemoving, which frees the messages.
    Clear();
}

void tBlocoRegKovraMensagemIndividual::SetConversationKey(std::string_view key) {
    conversationKey_ = std::string(key);
    SetTableName(MessageTableName(key));
    // The file name depends on both the table name and the folder, so each setter rebuilds it and
    // they may be called in either order.
    UpdateFileName();
}

void tBlocoRegKovraMensagemIndividual::SetFolder(std::string_view conversationTableFile) {
    folder_ = ConversationTablesFolder(conversationTableFile);
    dataFolder_ = MessagingDataFolder(conversationTableFile);
    UpdateFileName();
}

void tBlocoRegKovraMensagemIndividual::UpdateFileName() {
    // With key "X1" and folder "Kovra\Mensagens" this gives
    // "Kovra\Mensagens\KovraConversaID_X1.dat"; with no folder, just the name and extension.
    FileName = folder_.empty() ? TableName() + ".dat" : folder_ + "\\" + TableName() + ".dat";
}

std::string tBlocoRegKovraMensagemIndividual::Key(int32_t i) const {
    const char* record = At(i);
    return record == nullptr ? std::string() : IdKey(rh::Id(record));
}

void tBlocoRegKovraMensagemIndividual::SetFromText(const std::string& text, char* record) {
    tKovraMensagemIndividual& message = EnsureMessage(record);
    message.Attachments.ConversationKey = conversationKey_;
    // Comes from the record's header, so the identifier must be in place before the text is
    // applied.
    message.Attachments.MessageNumber = rh::Id(record);
    message.Attachments.DataFolder = dataFolder_;
    message.FromDataText(text);
}

std::string tBlocoRegKovraMensagemIndividual::ToText(const char* record) const {
    const tKovraMensagemIndividual* message = MessageOf(record);
    return message == nullptr ? std::string() : message->ToDataText();
}

void tBlocoRegKovraMensagemIndividual::CopyRecord(const char* from, char* to) {
    if (from == to) return;
    tBlocoRegClienteBC::CopyRecord(from, to);
    const tKovraMensagemIndividual* source = MessageOf(from);
    if (source != nullptr) {
        tKovraMensagemIndividual& target = EnsureMessage(to);
        // Clones the content into the target's own message. Sharing the source's pointer would
        // make two records delete the same object.
        target.CopyFrom(*source);
        target.Attachments.MessageNumber = rh::Id(to);
    }
    std::memcpy(to + kTransientAt, from + kTransientAt, 4);
}

void tBlocoRegKovraMensagemIndividual::OnRemoving(char* record) {
    delete MessageOf(record);
    // With the slot null, a second call deletes nothing and EnsureMessage can allocate again.
    SetMessageOf(record, nullptr);
}

bool tBlocoRegKovraMensagemIndividual::OpenMessages(bool readOnly, bool load,
                                                    ProgressIndicator* progress) {
    return Open(FileName, load, true, 0, false, progress, true, !readOnly);
}

bool tBlocoRegKovraMensagemIndividual::LinkToConversation(std::string_view conversationTable) {
    // The parent key is set only if the parent table was accepted.
    return SetParentTable(conversationTable) && SetParentKey(conversationKey_);
}

tKovraMensagemIndividual* tBlocoRegKovraMensagemIndividual::Message(int32_t i) const {
    const char* record = At(i);
    return record == nullptr ? nullptr : MessageOf(record);
}

int32_t tBlocoRegKovraMensagemIndividual::Transient(int32_t i) const {
    const char* record = At(i);
    int32_t value = 0;
    if (record != nullptr) std::memcpy(&value, record + kTransientAt, sizeof value);
    return value;
}

void tBlocoRegKovraMensagemIndividual::SetTransient(int32_t i, int32_t value) {
    char* record = At(i);
    if (record != nullptr) std::memcpy(record + kTransientAt, &value, sizeof value);
}

void tBlocoRegKovraMensagemIndividual::PrepareMessage(tKovraMensagemIndividual& message,
                                                      int32_t replyTo) const {
    // Clearing comes first because it would otherwise wipe the fields set below. The number stays
    // 0 until InsertMessage learns it from the server.
    message.Clear();
    message.Author = userKey_;
    message.ReplyTo = replyTo;
    message.Attachments.ConversationKey = conversationKey_;
    message.Attachments.MessageNumber = 0;
    message.Attachments.DataFolder = dataFolder_;
}

bool tBlocoRegKovraMensagemIndividual::InsertMessage(tKovraMensagemIndividual& message,
                                                     int32_t& handle, int32_t& number) {
    // A plain buffer rather than a LooseRecord, whose destructor would delete the caller's
    // message.
    std::vector<char> record(static_cast<size_t>(kRecordSize), '\0');
    // The record only borrows the message for the request.
    SetMessageOf(record.data(), &message);
    const bool inserted = Insert(record.data(), 1, true, false);
    handle = inserted ? rh::Handle(record.data()) : 0;
    number = inserted ? rh::Id(record.data()) : 0;
    if (!inserted) return false;
    message.Attachments.MessageNumber = number;
    // The block gets a clone, and only if the number is not there yet, so this step never gives
    // one message two rows.
    if (FindMessage(number) == nullptr) {
        LooseRecord copy(*this);
        CopyRecord(record.data(), copy.Bytes());
        if (AddSorted(copy.Bytes()) >= 0) copy.Release();
    }
    return true;
}

tKovraMensagemIndividual* tBlocoRegKovraMensagemIndividual::FindMessage(int32_t number,
                                                                        int32_t* index) {
    const char* record = FindKey(IdKey(number));
    // Current is read straight after the search, before anything else can move it.
    if (index != nullptr) *index = record == nullptr ? -1 : Current();
    return record == nullptr ? nullptr : MessageOf(record);
}

bool tBlocoRegKovraMensagemIndividual::FetchNewMessages() {
    tBlocoRegEventoDadosComp events;
    if (!FetchEvents(events)) return false;
    bool added = false;
    for (int32_t i = 0; i < events.Count(); ++i) {
        const tRegEventoDadosComp* event = events.Event(i);
        // Messages already in the block are skipped, among them those InsertMessage put there.
        if (event->Kind != kEventInserted || FindMessage(event->Id) != nullptr) continue;
        LooseRecord record(*this);
        // The handle is all that is set before Read, which fetches the rest. If the read fails,
        // this event is skipped and the loop goes on.
        rh::SetHandle(record.Bytes(), event->Handle);
        if (!Read(record.Bytes())) continue;
        if (AddSorted(record.Bytes()) >= 0) {
            record.Release();
            added = true;
        }
    }
    return added;
}

}  // namespace kovra

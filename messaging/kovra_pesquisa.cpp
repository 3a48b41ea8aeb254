/*
 * Searches messages for a normalised text and keeps each match as a heap entry whose pointer is
 * the block's whole record. SetSearchText comes first; SearchMessage then tests one message and
 * appends an entry, and SearchTable does so for a loaded table and sorts at the end. The block
 * owns the entries: OnRemoving deletes them, Receive makes a deep copy, and sorting only moves the
 * pointers between records. The wide search feeds the same SearchMessage.
 */
#include "messaging/kovra_pesquisa.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "dataclient/record_header.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_pesquisa_texto.h"
#include "messaging/kovra_usuarios.h"

namespace kovra {

using Block = tBlocoRegKovraMensagensEncontradas;

namespace {

// Copied bytewise because the record is plain char storage, which need not be aligned for a
// pointer.
tRegKovraMensagemEncontrada* EntryOf(const char* record) {
    tRegKovraMensagemEncontrada* entry = nullptr;
    std::memcpy(&entry, record + Block::kEntryAt, sizeof entry);
    return entry;
}

// Overwrites the old pointer without deleting it; the caller must have freed it or hold it
// elsewhere.
void SetEntryOf(char* record, tRegKovraMensagemEncontrada* entry) {
    std::memcpy(record + Block::kEntryAt, &entry, sizeof entry);
}

}  // namespace

// Sequence is copied too, so a copy keeps the source's place among entries with the same date.
void tRegKovraMensagemEncontrada::CopyFrom(const tRegKovraMensagemEncontrada& other) {
    if (&other == this) return;
    AuthorName = other.AuthorName;
    Handle = other.Handle;
    Number = other.Number;
    Message.CopyFrom(other.Message);
    Fields.CopyFrom(other.Fields);
    ConversationIndex = other.ConversationIndex;
    Sequence = other.Sequence;
}

tBlocoRegKovraMensagensEncontradas::tBlocoRegKovraMensagensEncontradas(
    tBlocoRegKovraUsuarios* users)
    : tBlocoDados(kEntrySize), users_(users) {
    SetSortMode(kByDate);
}

tBlocoRegKovraMensagensEncontradas::~tBlocoRegKovraMensagensEncontradas() {
    // Has to happen here: once the base destructor runs, virtual calls no longer reach this
    // class's OnRemoving, which frees the entries.
    Clear();
}

void tBlocoRegKovraMensagensEncontradas::OnRemoving(char* record) {
    delete EntryOf(record);
    SetEntryOf(record, nullptr);
}

// The unique_ptr keeps the copy until Append has accepted the record, so a refused append frees
// it. A record with a null pointer arrives as a default entry.
char* tBlocoRegKovraMensagensEncontradas::Receive(const char* record) {
    const tRegKovraMensagemEncontrada* source = EntryOf(record);
    auto copy = std::make_unique<tRegKovraMensagemEncontrada>();
    if (source != nullptr) copy->CopyFrom(*source);
    char bytes[kEntrySize] = {};
    SetEntryOf(bytes, copy.get());
    const int32_t at = Append(bytes);
    if (at < 0) return nullptr;
    copy.release();
    return At(at);
}

// For author "ana", 5 March 2024 and Sequence 12, kByAuthorKey gives "ANA2024/03/050000000012".
// The zero padding makes text order agree with number order. An unknown mode sorts by date.
std::string tBlocoRegKovraMensagensEncontradas::Key(int32_t i) const {
    const char* record = At(i);
    const tRegKovraMensagemEncontrada* entry = record == nullptr ? nullptr : EntryOf(record);
    if (entry == nullptr) return {};
    const std::string date = DateText(true, entry->Message.When);
    std::string key;
    switch (SortMode()) {
        case kByAuthorKey:
            key = UpperText(entry->Message.Author) + date;
            break;
        case kByAuthorName:
            key = UpperText(entry->AuthorName) + date;
            break;
        default:
            key = date;
            break;
    }
    return key + ZeroPadNumber(10, 0, entry->Sequence);
}

// Normalised once here; entries found earlier keep the matches of the former text.
void tBlocoRegKovraMensagensEncontradas::SetSearchText(std::string_view text) {
    searchText_ = NormalizedSearchText(text);
}

std::string tBlocoRegKovraMensagensEncontradas::AuthorNameOf(std::string_view key) {
    return users_ == nullptr ? std::string() : Trim(users_->NameOfKey(key));
}

// Adds at most one field per call, for the position SearchPosition answers, with 0 meaning no
// match. Searching "abc" in "xxabc" stores position 3 and length 3.
void tBlocoRegKovraMensagensEncontradas::MatchField(tBlocoRegKovraCamposEncontrados& fields,
                                                    int16_t kind, std::string_view text) {
    const int32_t position = SearchPosition(searchText_, text);
    if (position == 0) return;
    fields.AddField({kind, std::string(text), position, static_cast<int32_t>(searchText_.size())});
}

// Does not sort, so a caller adding messages one by one calls SortFound afterwards. The author's
// key and name are tested separately and can give two fields of the same kind.
const tRegKovraMensagemEncontrada* tBlocoRegKovraMensagensEncontradas::SearchMessage(
    const tKovraMensagemIndividual& message, int32_t handle, int32_t number,
    int32_t conversationIndex) {
    // An empty search text matches nothing rather than everything.
    if (searchText_.empty()) return nullptr;
    auto entry = std::make_unique<tRegKovraMensagemEncontrada>();
    tBlocoRegKovraCamposEncontrados& fields = entry->Fields;
    entry->AuthorName = AuthorNameOf(message.Author);
    MatchField(fields, kFieldAuthor, message.Author);
    MatchField(fields, kFieldAuthor, entry->AuthorName);
    for (const std::string& line : MessageLines(message.Text))
        MatchField(fields, kFieldMessage, line);
    for (int32_t i = 0; i < message.Attachments.Count(); ++i)
        MatchField(fields, kFieldAttachment, message.Attachments.Entry(i).FileName);
    MatchField(fields, kFieldFileLink, message.FileLink);
    if (fields.Count() == 0) return nullptr;

    entry->Handle = handle;
    entry->Number = number;
    entry->Message.CopyFrom(message);
    entry->Message.Attachments.MessageNumber = number;
    entry->ConversationIndex = conversationIndex;
    // The counter is not reset between searches; only the relative order matters, so gaps and a
    // high start do no harm.
    entry->Sequence = nextSequence_++;
    char bytes[kEntrySize] = {};
    SetEntryOf(bytes, entry.get());
    const int32_t at = Append(bytes);
    if (at < 0) return nullptr;
    // The block now owns the entry, and the returned pointer is just a view of it. Sorting keeps
    // it valid, since the object itself does not move; removing the entry ends it.
    return entry.release();
}

// Adds to the entries already present: the answer counts this table alone, while the sort covers
// them all.
int32_t tBlocoRegKovraMensagensEncontradas::SearchTable(
    const tBlocoRegKovraMensagemIndividual& table, int32_t conversationIndex) {
    int32_t matched = 0;
    for (int32_t i = 0; i < table.Count(); ++i) {
        const tKovraMensagemIndividual* message = table.Message(i);
        if (message == nullptr) continue;
        const char* record = table.At(i);
        if (SearchMessage(*message, record_header::Handle(record), record_header::Id(record),
                          conversationIndex) != nullptr) {
            ++matched;
        }
    }
    SortFound();
    return matched;
}

const tRegKovraMensagemEncontrada* tBlocoRegKovraMensagensEncontradas::Found(int32_t i) const {
    const char* record = At(i);
    return record == nullptr ? nullptr : EntryOf(record);
}

// Each key is computed once; the records only change places, so no hook runs.
void tBlocoRegKovraMensagensEncontradas::SortFound() {
    const int32_t n = Count();
    if (n < 2) return;
    // All keys and pointers are gathered before the first record is overwritten, because Key reads
    // the records. Each pointer is then written back exactly once, so none is lost or owned twice.
    std::vector<std::pair<std::string, tRegKovraMensagemEncontrada*>> order;
    order.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        order.emplace_back(Key(i), EntryOf(At(i)));
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int32_t i = 0; i < n; ++i)
        SetEntryOf(At(i), order[static_cast<size_t>(i)].second);
}

void tBlocoRegKovraMensagensEncontradas::ChangeSortMode(int32_t mode) {
    SetSortMode(mode);
    SortFound();
}

// Only 1 takes the singular; 0 gives "0 Mensagens Encontradas."
std::string tBlocoRegKovraMensagensEncontradas::FoundText(int32_t total) {
    return std::to_string(total) +
           (total == 1 ? " Mensagem Encontrada." : " Mensagens Encontradas.");
}

}  // namespace kovra

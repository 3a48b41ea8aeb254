// The wide search: every conversation listed in a section, one message table
// at a time, with the user able to stop between conversations.
#include "dataclient/record_header.h"
#include "foundation/event_pump.h"
#include "foundation/progress_indicator.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_pesquisa.h"

namespace kovra {

namespace {

// The search's own list keeps the order it was given in.
constexpr int32_t kGivenOrder = 0;

}  // namespace

// Replaces any earlier list with an empty one. The client is passed by address and used again by
// WideSearch, so it must still exist then.
void tBlocoRegKovraMensagensEncontradas::PrepareConversations(const tBlocoRegKovraConversa& table) {
    conversations_ = std::make_unique<tBlocoRegKovraConversa>(table.TableName(), table.KeyPrefix(),
                                                              table.FileName, &table.Client());
    conversations_->SetSortMode(kGivenOrder);
}

void tBlocoRegKovraMensagensEncontradas::AddConversation(const tRegKovraConversa& conversation) {
    // Without a prepared list the conversation is silently ignored.
    if (conversations_ != nullptr) conversations_->AddEntry(conversation);
}

void tBlocoRegKovraMensagensEncontradas::CopyConversations(const tBlocoRegKovraConversa& table) {
    PrepareConversations(table);
    for (int32_t i = 0; i < table.Count(); ++i)
        conversations_->AddEntry(table.Entry(i));
}

// Opened read-only and closed again whatever the outcome; a table that cannot
// be opened or loaded counts as holding no match.
int32_t tBlocoRegKovraMensagensEncontradas::SearchConversation(
    tBlocoRegKovraMensagemIndividual& messages, int32_t index) {
    // Set before opening, since the key selects whose messages are opened.
    messages.SetConversationKey(conversations_->Entry(index).Key);
    int32_t matched = 0;
    if (messages.OpenMessages(true, true)) {
        for (int32_t i = 0; i < messages.Count(); ++i) {
            const tKovraMensagemIndividual* message = messages.Message(i);
            const char* record = messages.At(i);
            if (message != nullptr && SearchMessage(*message, record_header::Handle(record),
                                                    record_header::Id(record), index) != nullptr) {
                ++matched;
            }
        }
    }
    messages.Close();
    // The same block serves the next conversation, so its rows must go. The entries found survive
    // because they hold copies of the messages.
    messages.Clear();
    return matched;
}

int32_t tBlocoRegKovraMensagensEncontradas::WideSearch(ProgressIndicator* progress,
                                                       const SearchLabel& label) {
    Clear();
    // Clears a stop left from an earlier search; a Stop() made before the call has no effect.
    stop_ = false;
    if (conversations_ == nullptr) return 0;
    if (label) label(kNothingFound);
    int32_t removed = 0;
    if (searchText_.empty()) {
        // An empty text matches no conversation, so none stays in the list.
        conversations_->RemoveLocalRange(0, conversations_->Count() - 1, removed);
        return 0;
    }
    if (progress != nullptr) {
        progress->Reset();
        // Taken before the loop shortens the list. Step runs once per searched conversation, kept
        // or removed, so a full run adds up to this maximum.
        progress->SetMaximum(conversations_->Count());
    }
    tBlocoRegKovraMensagemIndividual messages(&conversations_->Client());
    messages.SetFolder(conversations_->FileName);
    int32_t total = 0;
    int32_t index = 0;
    // With matches 2, 0 and 3 in A, B and C, A stays at index 0, B is removed at 1, and C slides
    // to 1 and is searched under that index. The total is 5. Advancing after a removal would skip
    // C.
    while (index < conversations_->Count()) {
        if (stop_) {
            conversations_->RemoveLocalRange(index, conversations_->Count() - 1, removed);
            break;
        }
        const int32_t matched = SearchConversation(messages, index);
        if (matched == 0) {
            conversations_->RemoveLocal(index);
        } else {
            total += matched;
            ++index;
            if (label) label(FoundText(total));
        }
        if (progress != nullptr) progress->Step();
        // Handlers run in the middle of the loop, so they must not prepare another list or start a
        // second search on this object.
        ProcessPendingEvents();
    }
    // Also runs after a stop, as the entries found so far are still in arrival order.
    SortFound();
    return total;
}

}  // namespace kovra

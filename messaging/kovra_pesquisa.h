#pragma once
// tBlocoRegKovraMensagensEncontradas: the result of a message search, and the
// search itself. A message matches when the search text occurs in its
// author's key or name, a line of its text, an attachment's name or its file
// link; each matching message becomes one entry with a copy of the message,
// its author's name, the fields that matched, and the index of its
// conversation in the searched list (-1 in a simple search).
//
// Simple search: SearchTable on the open conversation's loaded messages.
// Wide search: the conversations listed in a section are copied in
// (CopyConversations or AddConversation), then WideSearch opens each one's
// message table in turn. A conversation without a match leaves the search's
// list (the next one takes its index), and Stop() ends the search after the
// conversation in hand, dropping the ones not searched; what remains in
// Conversations() is what the entries' indexes refer to.
//
// Order: the key text by SortMode, 1 (default) the message date yyyy/mm/dd,
// 2 the upper-cased author key and the date, 3 the upper-cased author name and
// the date; every key ends with the entry's arrival number in 10 digits, so
// that entries of one day stay in the order they were found.
//
// Entry layout: an owned tRegKovraMensagemEncontrada*; copies take their own.
//
// Thread rules: UI thread. The wide search lets pending events run after each
// conversation, which is when a cancel button may call Stop().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "messaging/kovra_conversa.h"
#include "messaging/kovra_mensagem_individual.h"
#include "messaging/kovra_pesquisa_campos.h"
#include "protocol/data_block.h"

namespace kovra {

class ProgressIndicator;
class tBlocoRegKovraMensagemIndividual;
class tBlocoRegKovraUsuarios;

struct tRegKovraMensagemEncontrada {
    tRegKovraMensagemEncontrada() = default;
    tRegKovraMensagemEncontrada(const tRegKovraMensagemEncontrada&) = delete;
    tRegKovraMensagemEncontrada& operator=(const tRegKovraMensagemEncontrada&) = delete;

    std::string AuthorName;  // trimmed, from the messaging users table
    // The message record: its handle, its number and the message.
    int32_t Handle = 0;
    int32_t Number = 0;
    tKovraMensagemIndividual Message;
    tBlocoRegKovraCamposEncontrados Fields;
    int32_t ConversationIndex = -1;
    int32_t Sequence = 0;  // arrival order, the key's tie-break

    void CopyFrom(const tRegKovraMensagemEncontrada& other);
};

// Shows the running count of a wide search to the user.
using SearchLabel = std::function<void(const std::string& text)>;

class tBlocoRegKovraMensagensEncontradas : public tBlocoDados {
  public:
    static constexpr int32_t kEntryAt = 0;
    static constexpr int32_t kEntrySize = static_cast<int32_t>(sizeof(void*));
    enum SortModes : int32_t { kByDate = 1, kByAuthorKey = 2, kByAuthorName = 3 };

    // users: where author names come from (none: names stay empty).
    explicit tBlocoRegKovraMensagensEncontradas(tBlocoRegKovraUsuarios* users = nullptr);
    ~tBlocoRegKovraMensagensEncontradas() override;

    void OnRemoving(char* record) override;
    char* Receive(const char* record) override;
    std::string Key(int32_t i) const override;

    // ---- The search text ----------------------------------------------------
    void SetSearchText(std::string_view text);
    const std::string& SearchText() const { return searchText_; }

    // ---- Searching ------------------------------------------------------------
    // The entry added for this message, or null when no field matched.
    const tRegKovraMensagemEncontrada* SearchMessage(const tKovraMensagemIndividual& message,
                                                     int32_t handle, int32_t number,
                                                     int32_t conversationIndex);
    // Every loaded message of the table; sorts the entries and answers how
    // many messages of this table matched.
    int32_t SearchTable(const tBlocoRegKovraMensagemIndividual& table, int32_t conversationIndex);

    // The conversations of a wide search: a list with the table's name, key
    // prefix and file (the message tables lie beside that file), in the order
    // given. CopyConversations takes every record of the table in its order.
    void PrepareConversations(const tBlocoRegKovraConversa& table);
    void AddConversation(const tRegKovraConversa& conversation);
    void CopyConversations(const tBlocoRegKovraConversa& table);
    // Null before PrepareConversations.
    tBlocoRegKovraConversa* Conversations() const { return conversations_.get(); }

    // Drops the previous entries and searches the conversations in order (see
    // the file's comment); answers the number of matching messages.
    int32_t WideSearch(ProgressIndicator* progress = nullptr, const SearchLabel& label = {});
    void Stop() { stop_ = true; }
    bool Stopped() const { return stop_; }

    // ---- The entries -----------------------------------------------------------
    const tRegKovraMensagemEncontrada* Found(int32_t i) const;
    // Orders the entries by the current sort mode.
    void SortFound();
    // Sets the sort mode and orders the entries by it.
    void ChangeSortMode(int32_t mode);

    static constexpr const char* kNothingFound = "Nenhuma Mensagem Encontrada.";
    static std::string FoundText(int32_t total);

  private:
    void MatchField(tBlocoRegKovraCamposEncontrados& fields, int16_t kind, std::string_view text);
    int32_t SearchConversation(tBlocoRegKovraMensagemIndividual& messages, int32_t index);
    std::string AuthorNameOf(std::string_view key);

    tBlocoRegKovraUsuarios* users_;
    std::string searchText_;
    std::unique_ptr<tBlocoRegKovraConversa> conversations_;
    int32_t nextSequence_ = 0;
    bool stop_ = false;
};

}  // namespace kovra

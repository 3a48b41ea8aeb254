#pragma once
// tBlocoRegKovraMensagemIndividual: the message table of one conversation,
// "KovraConversaID_" + the conversation key, in the file of that name plus
// ".dat" beside the conversation table's file. Its records are ordered by
// identifier, which the data server gives at insertion: the message number.
// Linked to its conversation record, every insertion makes the server raise
// the messages-changed event (kind 5) on the conversation table.
//
// Record layout: header (empty key), an owned tKovraMensagemIndividual*, and
// an int32 the views use as they like.
//
// Thread rules: UI thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataclient/record_block.h"
#include "messaging/kovra_mensagem_individual.h"

namespace kovra {

class ProgressIndicator;
class TCD;

class tBlocoRegKovraMensagemIndividual : public tBlocoRegClienteBC {
  public:
    static constexpr int32_t kMessageAt = kHeaderSize;
    static constexpr int32_t kTransientAt = kMessageAt + static_cast<int32_t>(sizeof(void*));
    static constexpr int32_t kRecordSize = kTransientAt + 4;

    explicit tBlocoRegKovraMensagemIndividual(TCD* client = nullptr);
    ~tBlocoRegKovraMensagemIndividual() override;

    // Names the table and its file after the conversation.
    void SetConversationKey(std::string_view key);
    // The message table lies beside the conversation table's file; the
    // attachments under the messaging data folder derived from it.
    void SetFolder(std::string_view conversationTableFile);
    void SetUserKey(std::string_view userKey) { userKey_ = std::string(userKey); }
    const std::string& ConversationKey() const { return conversationKey_; }
    const std::string& Folder() const { return folder_; }
    const std::string& DataFolder() const { return dataFolder_; }
    const std::string& UserKey() const { return userKey_; }

    std::string Key(int32_t i) const override;
    void SetFromText(const std::string& text, char* record) override;
    std::string ToText(const char* record) const override;
    void CopyRecord(const char* from, char* to) override;
    void OnRemoving(char* record) override;

    bool OpenMessages(bool readOnly, bool load, ProgressIndicator* progress = nullptr);
    // Links the table to its conversation record on the server.
    bool LinkToConversation(std::string_view conversationTable);

    tKovraMensagemIndividual* Message(int32_t i) const;
    int32_t Transient(int32_t i) const;
    void SetTransient(int32_t i, int32_t value);

    // An empty message of this conversation: the writer as author, the reply
    // number, and the attachment list's conversation and folder.
    void PrepareMessage(tKovraMensagemIndividual& message, int32_t replyTo) const;
    // Stores the message on the server (the server numbers it) and puts a
    // copy in the block; false when the server refused.
    bool InsertMessage(tKovraMensagemIndividual& message, int32_t& handle, int32_t& number);
    // The message with this number, and its position; null when absent.
    tKovraMensagemIndividual* FindMessage(int32_t number, int32_t* index = nullptr);
    // Takes in the messages that others inserted since the last call (data
    // events of kind 1); answers whether any was added.
    bool FetchNewMessages();

  private:
    class LooseRecord;
    void UpdateFileName();

    std::string conversationKey_;
    std::string folder_;
    std::string dataFolder_;
    std::string userKey_;
};

}  // namespace kovra

#pragma once
// tBlocoRegKovraConversa: the conversation table of a section ("KOVRAMENSCTB",
// its archive "KOVRAMENSCTB_ARQ", ...). One record per conversation; the
// block's sort mode (1 to 14, default 13: newest message first when shown
// reversed) orders it for display, and mode 14 (the key) is what look-ups by
// conversation key need: FindConversation switches to it.
//
// Record layout after the header: created (double), subject code (int32),
// subject text (counted 128), complement (counted 128), department (int16),
// year (int16), month and day (bytes), author (counted 11), author name
// (counted 100), company code (int32), name (counted 60), display name
// (counted 60), identifier (counted 14), message count (int32), last message
// (double), then the unstored seen count (int32) and shade (byte).
//
// Thread rules: UI thread; the sections window's view threads hand their work
// back to it.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataclient/record_block.h"
#include "messaging/kovra_reg_conversa.h"

namespace kovra {

class ProgressIndicator;
class TCD;
class tKovraUsuarioLogado;

class tBlocoRegKovraConversa : public tBlocoRegClienteBC {
  public:
    static constexpr int32_t kCreatedAt = kHeaderSize;
    static constexpr int32_t kSubjectCodeAt = kCreatedAt + 8;
    static constexpr int32_t kSubjectTextAt = kSubjectCodeAt + 4;
    static constexpr int32_t kComplementAt = kSubjectTextAt + 1 + 128;
    static constexpr int32_t kDepartmentAt = kComplementAt + 1 + 128;
    static constexpr int32_t kYearAt = kDepartmentAt + 2;
    static constexpr int32_t kMonthAt = kYearAt + 2;
    static constexpr int32_t kDayAt = kMonthAt + 1;
    static constexpr int32_t kAuthorAt = kDayAt + 1;
    static constexpr int32_t kAuthorNameAt = kAuthorAt + 1 + 11;
    static constexpr int32_t kCompanyCodeAt = kAuthorNameAt + 1 + 100;
    static constexpr int32_t kCompanyNameAt = kCompanyCodeAt + 4;
    static constexpr int32_t kDisplayNameAt = kCompanyNameAt + 1 + 60;
    static constexpr int32_t kIdentifierAt = kDisplayNameAt + 1 + 60;
    static constexpr int32_t kMessageCountAt = kIdentifierAt + 1 + 14;
    static constexpr int32_t kLastMessageAt = kMessageCountAt + 4;
    static constexpr int32_t kSeenCountAt = kLastMessageAt + 8;
    static constexpr int32_t kShadeAt = kSeenCountAt + 4;
    static constexpr int32_t kRecordSize = kShadeAt + 1;

    // fileName is the table's file on the data server (the section folder and
    // the file, or its archive); keyPrefix "$CNV$", "$NTF$" or "$ANC$".
    tBlocoRegKovraConversa(std::string tableName, std::string keyPrefix, std::string fileName,
                           TCD* client = nullptr);

    const std::string& KeyPrefix() const { return keyPrefix_; }

    std::string Key(int32_t i) const override;
    void SetFromText(const std::string& text, char* record) override;
    std::string ToText(const char* record) const override;
    void CopyRecord(const char* from, char* to) override;

    // Opens the table, loads every record and switches the server to its
    // indexed key order.
    bool OpenAndLoad(ProgressIndicator* progress = nullptr);

    // The stored fields of a record's data text over those of c (texts cut
    // to their widths), and the data text of a conversation; the data
    // server's access rules read conversations with them too.
    static void FillFromText(const std::string& text, tRegKovraConversa& c);
    static std::string DataText(const tRegKovraConversa& c);

    static tRegKovraConversa FromRecord(const char* record);
    static void ToRecord(const tRegKovraConversa& conversation, char* record);
    tRegKovraConversa Entry(int32_t i) const;
    void Put(int32_t i, const tRegKovraConversa& conversation);
    // Inserts in the block's order; answers the position, -1 when it failed.
    int32_t AddEntry(const tRegKovraConversa& conversation);

    // Sum of the records' unread counts.
    int32_t TotalUnread() const;
    // Walks the block in its order and flips the shade at every new group.
    void RecomputeShade();

    std::string ConversationKeyOf(const tRegKovraConversa& conversation) const;
    std::string PartialKeyOf(const tRegKovraConversa& conversation) const;

    // The position of the conversation with this key, -1 when absent. Sorts
    // the block by key first when it is in another order.
    int32_t FindConversation(std::string_view key);

    // Drops from this block, never from the server, the conversations the user
    // may not see; answers how many were dropped.
    int32_t DropInvisible(const tKovraUsuarioLogado& user);

    // ---- The server calls of the conversation rules -------------------------
    // A new record (identifier mode 0); false when refused, with the existing
    // record's negated handle in conversation.Handle for a taken key.
    bool InsertConversation(tRegKovraConversa& conversation);
    // Reads the record by its handle; its unstored fields stay.
    bool ReadConversation(tRegKovraConversa& conversation);
    bool WriteConversation(const tRegKovraConversa& conversation, bool flag);
    // Deletes on the server only; the loaded block keeps the row until the
    // deletion event arrives.
    bool DeleteConversation(int32_t handle);
    // Any conversation of this subject, company and period on the server.
    bool PartialKeyExists(const tRegKovraConversa& conversation);

  private:
    std::string keyPrefix_;
};

}  // namespace kovra

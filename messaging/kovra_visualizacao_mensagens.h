#pragma once
// tBlocoRegKovraVisualizacaoMensagens: who saw which message of one
// conversation, and when. Server table "KovraConversaID_" + key + "HV" beside
// the message table. Record keys are the message number in 10 digits, "USR"
// and the viewer's user key, so the block (kept in key order) holds the
// records of one message side by side.
//
// Two reading modes: personal (each user has his own unread counts) and
// shared (a message is read once anybody saw it).
//
// A pending block is a second instance not opened on the server: the
// conversation view notes there what the user has just seen, and the next
// refresh saves it (SaveAllPending), which also takes the saved marks out of
// the pending block.
//
// Thread rules: the conversation view notes marks on the UI thread while the
// refresh saves and reloads; the block's lock serialises clearing, loading,
// saving and event fetching.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "dataclient/record_block.h"

namespace kovra {

class ProgressIndicator;
class TCD;
class tBlocoRegKovraUsuarios;

struct tRegKovraVisualizacao {
    int32_t Handle = 0;
    int32_t MessageNumber = 0;
    std::string User;
    double SeenAt = 0;
};

class tBlocoRegKovraVisualizacaoMensagens : public tBlocoRegClienteBC {
  public:
    static constexpr std::string_view kTableSuffix = "HV";
    static constexpr int32_t kMessageNumberAt = kHeaderSize;
    static constexpr int32_t kUserAt = kMessageNumberAt + 4;
    static constexpr int32_t kSeenAtAt = kUserAt + 1 + 11;
    static constexpr int32_t kRecordSize = kSeenAtAt + 8;
    // Where the user part of a key starts (0-based).
    static constexpr size_t kUserPartAt = 13;

    explicit tBlocoRegKovraVisualizacaoMensagens(TCD* client = nullptr);

    // The table lies beside the conversation's message table.
    void SetFolder(std::string_view messageTableFolder);
    void SetConversationKey(std::string_view key);
    void SetUserKey(std::string_view userKey) { userKey_ = std::string(userKey); }
    const std::string& UserKey() const { return userKey_; }

    static std::string RecordKey(int32_t messageNumber, std::string_view userKey);

    std::string Key(int32_t i) const override;
    void SetFromText(const std::string& text, char* record) override;
    std::string ToText(const char* record) const override;
    void CopyRecord(const char* from, char* to) override;
    bool Load(bool force, ProgressIndicator* progress = nullptr) override;

    // Opens the table (loading it when asked) and switches the server to its
    // indexed key order.
    bool OpenReadings(bool readOnly, bool load, ProgressIndicator* progress = nullptr);

    tRegKovraVisualizacao Entry(int32_t i) const;
    // That user's record of the message, or with an empty user the first
    // record of the message by anyone; -1 when absent.
    int32_t Find(int32_t messageNumber, std::string_view userKey);

    // Puts (message, user) in this block with the current time, without the
    // server; false when it was there already.
    bool NotePending(int32_t messageNumber, std::string_view userKey);
    // Inserts the reading on the server and in this block unless the block
    // holds it already. A reading another session of the same user already
    // stored counts as saved and is taken in. Answers whether it was saved.
    bool SaveOne(const tRegKovraVisualizacao& reading);
    // Saves every reading of the pending block; the ones saved (or found
    // here already) leave it, the others stay for the next try. Answers
    // whether any was saved.
    bool SaveAllPending(tBlocoRegKovraVisualizacaoMensagens& pending);
    bool RecordSeen(int32_t messageNumber, std::string_view userKey, double when);

    // Loaded records of this user.
    int32_t CountUserViews(std::string_view userKey) const;
    // The same count asked of the server, without loading the table.
    int32_t CountUserViewsOnServer(std::string_view userKey);
    // Distinct messages among the loaded records.
    int32_t CountSeenByAnyone() const;

    // Takes in the readings that others stored since the last call (data
    // events of kind 1); answers whether any was added.
    bool FetchReadings();

    // Fills target with the records of one message.
    void ViewersOf(int32_t messageNumber, tBlocoRegKovraVisualizacaoMensagens& target);
    // One line per loaded record: name, user key, date and time.
    std::string ViewersText(tBlocoRegKovraUsuarios& users) const;

    std::recursive_mutex& Lock() { return lock_; }

  private:
    enum class SaveOutcome { kSaved, kPresent, kFailed };
    static tRegKovraVisualizacao ReadingOf(const char* record);
    SaveOutcome Store(const tRegKovraVisualizacao& reading);
    bool AddReading(const tRegKovraVisualizacao& reading);
    void UpdateFileName();

    std::string folder_;
    std::string conversationKey_;
    std::string userKey_;
    std::recursive_mutex lock_;
};

}  // namespace kovra

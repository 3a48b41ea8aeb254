#pragma once
// tBlocoRegClienteBC: a data block whose records mirror the records of a table
// on the data server. Every record begins with the header of record_header.h;
// the rest belongs to the table class, which travels as the record's data text
// (ToText / SetFromText). Table classes add their fields and those conversions
// and inherit opening, loading, reads, writes, deletes, events and change
// detection.
//
// Removing records: Delete(i) and DeleteRange delete each record on the server
// first; RemoveLocal and RemoveLocalRange only drop rows from this block (for
// instance when applying a deletion event) and never send anything. Emptying
// the block (Clear, Resize, a reload) is local too.
//
// A table counts as open only on the connection that opened it: when the
// connection ends, EntryNumber answers 0 and the table must be opened again.
//
// Thread rules: UI thread only, through the data client.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dataclient/codec/envelope.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/text_lines.h"
#include "dataclient/record_header.h"
#include "protocol/child_info.h"
#include "protocol/data_block.h"
#include "protocol/data_events.h"

namespace kovra {

class ProgressIndicator;
class TCD;

// The first 269 bytes of the last record-block reply.
struct RecordBlockStatus {
    bool Ok = false;
    std::string Message;  // the server's message, or the key for reads
    int32_t RecordCount = 0;
    double ChangeStamp = 0;
};

// A record as the server answers it, without a local record.
struct RecordValues {
    int32_t Handle = 0;
    int32_t Id = 0;
    std::string Key;
    std::string Data;
};

class tBlocoRegClienteBC : public tBlocoDados {
  public:
    static constexpr int32_t kHeaderSize = record_header::kSize;
    static constexpr int32_t kDefaultBlockSize = 100;
    // Servers from this version on answer block reads.
    static constexpr double kBlockReadVersion = 20200608;

    // recordSize includes the header. With no client, the process-wide one.
    tBlocoRegClienteBC(int32_t recordSize, std::string tableName, TCD* client = nullptr);
    // Leaves the server table when it is open (errors are shown, not raised).
    ~tBlocoRegClienteBC() override;

    TCD& Client() const { return *client_; }
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string name) { tableName_ = std::move(name); }
    // 0 while the table is not open on the current connection.
    int32_t EntryNumber() const;
    RecordBlockStatus Status;
    double LoadedStamp = 0;
    std::string FileName;
    int32_t BlockSize() const { return blockSize_; }
    void SetBlockSize(int32_t n);
    std::function<void(tBlocoRegClienteBC&)> OnLoaded;

    // ---- Hooks of the table classes --------------------------------------
    virtual void SetFromText(const std::string& text, char* record);
    virtual std::string ToText(const char* record) const;
    // Copies Handle, Id and Key; table classes copy their own fields too.
    virtual void CopyRecord(const char* from, char* to);

    // ---- Data block operations --------------------------------------------
    // Deletes the record on the server first when it is there and the table is
    // open; a refusal keeps the record and answers false.
    bool Delete(int32_t i) override;
    void DeleteRange(int32_t first, int32_t last, int32_t& removed) override;
    char* Receive(const char* record) override;
    // Drop rows from this block only; the server is never contacted.
    bool RemoveLocal(int32_t i);
    void RemoveLocalRange(int32_t first, int32_t last, int32_t& removed);

    // ---- Opening and loading -----------------------------------------------
    virtual bool Open(std::string_view fileName, bool load, bool flagA, int32_t numberB, bool flagC,
                      ProgressIndicator* progress, bool flagD, bool flagE);
    // False, leaving the block as it was, when nothing changed (without force)
    // or when the requests could not be made.
    virtual bool Load(bool force, ProgressIndicator* progress = nullptr);
    virtual bool LoadFromFile(ProgressIndicator* progress = nullptr);
    bool Close();
    bool SelectIndex(bool on);
    bool SetParentTable(std::string_view parentTable);
    bool SetParentKey(std::string_view parentKey);

    // ---- Records on the server ---------------------------------------------
    // idMode 0, 1 or 2; flagX travels as SDBOOLEAN3, flagY as SDBOOLEAN1. When
    // the key exists, false with the existing record's handle, negated, in Handle.
    bool Insert(char* record, int32_t idMode, bool flagX, bool flagY);
    bool Insert(char* record, bool newId);
    bool Write(char* record, bool updateLocal, bool flag);
    bool Read(char* record);
    bool Read(int32_t handle, RecordValues& out);
    bool ReadById(char* record);
    bool ReadByKey(std::string_view key, char* record, bool prefix);
    bool ReadByKey(std::string_view key, bool prefix, RecordValues& out);
    bool ReadAt(int32_t position, RecordValues& out);
    // Appends the records of one block read to target (this block when none).
    int32_t ReadBlock(int32_t first, int32_t count, tBlocoRegClienteBC* target = nullptr);
    bool Delete(int32_t handle, bool removeLocal, bool flag);
    int32_t CountKeys(std::string_view key, bool prefix);
    bool GetInfo(RecordBlockStatus* status = nullptr);
    bool Changed();
    bool ChildInfo(int32_t handle, tRegDadosCompartilhados& info);
    std::string RecordFileName(int32_t handle);
    bool RaiseEvent(int32_t handle, int32_t id, int32_t kind, std::string_view key);
    bool FetchEvents(tBlocoRegEventoDadosComp& events);
    int32_t ClientCount();

    // ---- Local look-ups ----------------------------------------------------
    // -1 when absent.
    int32_t PositionOfHandle(int32_t handle) const;
    int32_t PositionOfId(int32_t id) const;
    // Exact comparison of the counted key; first match.
    int32_t PositionOfKey(std::string_view key) const;
    char* RecordById(int32_t id);
    // The text is trimmed first.
    char* RecordByKey(std::string_view key);

  protected:
    enum class Outcome { kNotSent, kRefused, kOk };
    // Sends a record-block request and refreshes Status from its reply.
    Outcome Call(RequestEnvelope request, RecordBlockReply& reply);

  private:
    // Many tables' opens, loads and closes together (record_block_batch.h).
    friend struct RecordBlockSteps;

    Outcome FetchBlock(int32_t first, int32_t count, std::vector<BlockLineRecord>& records,
                       int32_t& sent);
    Outcome FetchAll(std::vector<BlockLineRecord>& records, ProgressIndicator* progress);
    Outcome FetchOneByOne(std::vector<BlockLineRecord>& records, ProgressIndicator* progress);
    void AppendRecord(const BlockLineRecord& values);
    void FillRecord(const RecordValues& values, char* record);

    TCD* client_;
    std::string tableName_;
    int32_t entryNumber_ = 0;
    uint64_t entrySerial_ = 0;
    int32_t blockSize_ = kDefaultBlockSize;
};

}  // namespace kovra

#pragma once
// tClienteBD: a database handle, the access to a table of raw fixed-length
// records on the data server (the office's companies, users, profiles and
// company access), read sequentially from a position or by an index key.
// Handles are created, opened and closed for several tables at once by the
// data client (TCD::CreateHandles, OpenHandles, CloseHandles).
//
// A handle belongs to the connection on which it was created: after the
// connection ends, Handle() answers 0 and the handle must be created again.
//
// The hooks (Opened, Closing, ...) are called by the data client; the
// "constructed" and "destroying" moments are the table class's own
// constructor and destructor.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataclient/field_descriptors.h"
#include "dataclient/update_list.h"
#include "protocol/data_block.h"

namespace kovra {

class TCD;
struct tRegCdHandle;

class tClienteBD {
  public:
    // With the process-wide client. recordPointer, when given, always holds the
    // address of Record (null while the handle is not open).
    tClienteBD(std::string tableName, std::string caption, char** recordPointer = nullptr);
    // With the given client, or the process-wide one when none.
    tClienteBD(TCD* client, std::string tableName, char** recordPointer, std::string caption);
    virtual ~tClienteBD();
    tClienteBD(const tClienteBD&) = delete;
    tClienteBD& operator=(const tClienteBD&) = delete;

    const std::string& TableName() const { return tableName_; }
    // 0 until created on the current connection.
    int32_t Handle() const;
    void SetHandle(int32_t handle);
    char* Record() { return record_.empty() ? nullptr : record_.data(); }
    int32_t RecordSize() const { return recordSize_; }
    TCD& Client() const { return *client_; }

    tMovLVarOrig Fields;
    std::string Caption;
    // The records of the last sequential read, RecordSize bytes each.
    tBlocoDados Records{1};

    // ---- Hooks ---------------------------------------------------------------
    virtual void Opened() {}
    virtual void Released() {}
    virtual bool OpenCheck() { return true; }
    virtual void OpenedSecondStep() {}
    virtual void Closing() {}
    virtual void DescribeFields() {}
    virtual std::string GetCaption() const { return Caption; }

    // ---- Reads ---------------------------------------------------------------
    bool Seek(int32_t position);
    // Reads n records from the current position into block (Records when none);
    // answers how many came back.
    int32_t ReadRecords(int32_t n, tBlocoDados* block = nullptr);
    // Copies record i of block (Records when none) into Record.
    bool LoadRecord(int32_t i, const tBlocoDados* block = nullptr);
    int32_t ReadByIndex(std::string_view indexName, std::string_view key,
                        tMovListaAtualizacaoBD& list);
    double FileDateTime();
    int32_t RecordCount() const;
    int32_t Position() const;

    // ---- Used by the data client when opening and closing ----------------------
    void AllocateRecord(int32_t size);
    void ReleaseRecord();

  private:
    // The handle's entry in the client's list; raises code 5 when missing.
    tRegCdHandle& Entry() const;
    // The same for a reply just read; raises code 10 when the connection, and
    // the list with it, ended during the wait.
    tRegCdHandle& EntryAfterReply() const;
    std::string Prefix(int command) const;

    TCD* client_;
    std::string tableName_;
    int32_t handle_ = 0;
    uint64_t handleSerial_ = 0;
    std::vector<char> record_;
    int32_t recordSize_ = 0;
    char** recordPointer_;
};

}  // namespace kovra

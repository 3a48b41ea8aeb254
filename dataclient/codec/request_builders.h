// One builder per command: each lays out the command's parameter lines in the
// order, forms and suffixes of the command table. The request number is left
// at 0; the data client numbers a request when it issues it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dataclient/codec/commands.h"

namespace kovra::requests {

// A value for the next non-empty, non-repeated line of the command. Absent
// leaves an optional line out.
struct Arg {
    enum class Type { Absent, Text, Integer, Boolean };
    Type Kind = Type::Absent;
    std::string_view TextValue;
    long long IntValue = 0;
    bool BoolValue = false;

    Arg() = default;
    Arg(std::string_view text) : Kind(Type::Text), TextValue(text) {}
    Arg(const char* text) : Kind(Type::Text), TextValue(text) {}
    Arg(const std::string& text) : Kind(Type::Text), TextValue(text) {}
    Arg(int value) : Kind(Type::Integer), IntValue(value) {}
    Arg(long long value) : Kind(Type::Integer), IntValue(value) {}
    Arg(bool value) : Kind(Type::Boolean), BoolValue(value) {}
};

// Walks the command's table entry; throws std::logic_error when the values do
// not match its lines (a programming error, never an input error).
RequestEnvelope Build(int command, std::initializer_list<Arg> args);

// Authentication and database handles.
RequestEnvelope Authenticate(std::string_view accessToken);
RequestEnvelope CreateHandles(const std::vector<std::pair<std::string, int>>& tablesAndSlots);
RequestEnvelope OpenHandles(std::span<const int> handles);
RequestEnvelope CloseHandles(std::span<const int> handles);
RequestEnvelope DataFileDateTime(int handle);
RequestEnvelope Seek(int handle, int position);
RequestEnvelope Read(int handle, int recordsWanted);
RequestEnvelope BDParaLista(int handle, std::string_view indexName, std::string_view key);
RequestEnvelope KovraLogin(std::string_view number, std::string_view password);

// Files on the data server. Opening and creating trim the path.
RequestEnvelope CriaDir(std::string_view path);
RequestEnvelope FileDelete(std::string_view path);
RequestEnvelope FileExists(std::string_view path);
RequestEnvelope AIOpen(std::string_view path);
RequestEnvelope AIOpenSingle(std::string_view path);
// The system creates with 72; 71 carries the same name and line.
RequestEnvelope AICreateSingle(std::string_view path, int command = 72);
RequestEnvelope AIClose(int file);
RequestEnvelope AISize(int file);
RequestEnvelope AIPos(int file);
RequestEnvelope AISeek(int file, int position);
RequestEnvelope AIRead(int file, int bytesWanted);
RequestEnvelope AIWrite(int file, std::string_view bytes);
RequestEnvelope AITruncate(int file);

// Record-block tables; `table` is the server table name sent as "HANDLE".
// Flags A to E are those of the table's Open; the file name line is sent when
// the name is not blank.
RequestEnvelope BCUserEnter(std::string_view table, std::string_view fileName, bool flagA,
                            int numberB, bool flagC, bool flagD, bool flagE);
RequestEnvelope BCUserLeave(std::string_view table, int entryNumber);
// idMode 0, 1 or 2; the key and data lines are sent when not empty.
RequestEnvelope BCHandleNew(std::string_view table, int idMode, bool flag1, bool flag3,
                            std::string_view key, std::string_view data);
RequestEnvelope BCHandleAppend(std::string_view table, int idMode, bool flag1, bool flag3,
                               std::string_view key, std::string_view data);
RequestEnvelope BCHandleWrite(std::string_view table, int handle, int id, std::string_view key,
                              std::string_view data, bool flag);
RequestEnvelope BCHandleRead(std::string_view table, int handle);
RequestEnvelope BCHandleDelet(std::string_view table, int handle, bool flag);
RequestEnvelope BCHandleToNewID(std::string_view table, int handle, int id, std::string_view value);
RequestEnvelope BCHandleKeyToSetID(std::string_view table, int handle, std::string_view value);
RequestEnvelope BCIdRead(std::string_view table, int id);
RequestEnvelope BCKeyRead(std::string_view table, std::string_view key, bool prefix);
RequestEnvelope BCIndexRead(std::string_view table, int position);
RequestEnvelope BCGetInfo(std::string_view table);
RequestEnvelope BCSaveToFile(std::string_view table);
RequestEnvelope BCLoadFromFile(std::string_view table);
// Commands that no operation issues; their lines are taken as given.
RequestEnvelope BCKeysDelet(std::string_view table, std::string_view boolean0,
                            std::string_view key0, std::string_view data0,
                            std::string_view boolean1, std::string_view key1,
                            std::string_view data1, std::string_view boolean2);
RequestEnvelope BCKeyReadNext(std::string_view table, int position, std::string_view key,
                              std::string_view boolean);
RequestEnvelope BCIndexReadBlock(std::string_view table, int first, int count);
RequestEnvelope BCZap(std::string_view table);
RequestEnvelope BCLock(std::string_view table, int value);
RequestEnvelope BCUnlock(std::string_view table);
RequestEnvelope BCSelChaveIndexada(std::string_view table, bool on);
RequestEnvelope BCSetBlockFatherID(std::string_view table, std::string_view parentTable);
RequestEnvelope BCSetBlockFatherRecID(std::string_view table, std::string_view value);
RequestEnvelope BCSetBlockFatherRecKey(std::string_view table, std::string_view parentKey);
RequestEnvelope BCBlockSonReadInfo(std::string_view table, int parentHandle);
RequestEnvelope BCGeraEvento(std::string_view table, int handle, int id, int kind,
                             std::string_view key);
RequestEnvelope BCFlushEventos(std::string_view table, int entryNumber);
RequestEnvelope BCKeyCount(std::string_view table, std::string_view key, bool prefix);
RequestEnvelope BCThreadsCount(std::string_view table);
RequestEnvelope BCDeleteFile(std::string_view table, int value);
RequestEnvelope BCFileName(std::string_view table, int handle);

}  // namespace kovra::requests

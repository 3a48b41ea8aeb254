#pragma once
// The database handles the data server gave this client: one entry per handle
// with its record size and what the client last learnt of the table's file
// (entry "#") and of each index it read by key (entries named after the
// index). Emptied when the connection ends: handles belong to one connection.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegFileInfo {
    std::string Name;  // "#" for the table's file, else an index name; up to 255
    int32_t RecordSize = 0;
    int32_t RecordCount = 0;
    int32_t Position = 0;
    uint8_t Flag = 0;
};

class tMovListaFileInfo : public tMovLista<tRegFileInfo> {
  public:
    static constexpr std::string_view kFileEntry = "#";

    // Case-insensitive (accented capitals included); nullptr when absent.
    tRegFileInfo* Find(std::string_view name) const;
    // The entry of that name, added when absent.
    tRegFileInfo& Entry(std::string_view name);
};

struct tRegCdHandle {
    int32_t Handle = 0;
    int32_t RecordSize = 0;
    // Shared by the copies that Get hands out; the list's record owns it.
    std::shared_ptr<tMovListaFileInfo> FileInfo;
};

class tMovListaCdHandles : public tMovLista<tRegCdHandle> {
  public:
    // nullptr when the handle is not in the list.
    tRegCdHandle* Find(int32_t handle) const;
    // A new entry starts with an empty "#" entry; an existing one is answered as is.
    tRegCdHandle& Add(int32_t handle);
};

}  // namespace kovra

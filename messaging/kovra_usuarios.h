#pragma once
// tBlocoRegKovraUsuarios: the messaging users table "KOVRAUSUARIOS", mapping
// each user key to the user's name. Records arrive and are kept in key order,
// so finding by key searches the loaded block.
//
// Thread rules: UI thread, except EnsureUser, which takes the table's lock so
// that two threads cannot insert the same user twice.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "dataclient/record_block.h"

namespace kovra {

class ProgressIndicator;
class TCD;

// A messaging user as the logged-in user and the tables carry it.
struct tRegKovraUsuario {
    static constexpr int32_t kNameCapacity = 100;

    int32_t Handle = 0;
    int32_t Id = 0;
    std::string Key;
    std::string Name;

    bool operator==(const tRegKovraUsuario&) const = default;
};

class tBlocoRegKovraUsuarios : public tBlocoRegClienteBC {
  public:
    static constexpr std::string_view kTableName = "KOVRAUSUARIOS";
    static constexpr std::string_view kFile = "\\KovraUsuarios\\KovraUsuario.Dat";
    static constexpr int32_t kNameAt = kHeaderSize;
    static constexpr int32_t kRecordSize = kNameAt + 1 + tRegKovraUsuario::kNameCapacity;

    explicit tBlocoRegKovraUsuarios(TCD* client = nullptr);

    std::string Key(int32_t i) const override;
    void SetFromText(const std::string& text, char* record) override;
    std::string ToText(const char* record) const override;
    void CopyRecord(const char* from, char* to) override;

    // Opens the server table and reads all its records.
    bool OpenAndLoad(ProgressIndicator* progress = nullptr);

    std::optional<tRegKovraUsuario> FindKey(std::string_view key);
    std::string NameOfKey(std::string_view key);

    // Makes sure the table holds the key with this name (see the .cpp); answers
    // the user, or nothing when the key is blank or the server refused.
    std::optional<tRegKovraUsuario> EnsureUser(std::string_view key, std::string_view name);

    static tRegKovraUsuario UserOf(const char* record);

  private:
    std::optional<tRegKovraUsuario> RefreshName(int32_t position, const std::string& name);
    std::optional<tRegKovraUsuario> InsertUser(const std::string& key, const std::string& name);

    std::recursive_mutex ensureLock_;
};

// The name as this table stores it: line breaks become blanks (a name is one
// line), then trimmed and cut to 100 characters.
std::string StoredUserName(std::string_view name);

}  // namespace kovra

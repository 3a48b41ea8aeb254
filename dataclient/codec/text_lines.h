// Texts of CR LF separated name=value lines carried inside reply data: the
// authentication and handle replies, and the block lines of
// "BCIndexReadBlock" with their own take rules.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kovra {

using NameValueLines = std::vector<std::pair<std::string, std::string>>;

// Each pair as name "=" value CR LF.
std::string BuildNameValueLines(const NameValueLines& lines);

// Lines split at CR LF; the name drops its leading blanks; the value is all
// after the first "=". Lines without "=" are skipped.
NameValueLines ParseNameValueLines(std::string_view text);

// Value of the first line whose name matches case-insensitively; empty when absent.
std::string FindLineValue(std::string_view text, std::string_view name);

struct BlockLineRecord {
    int Handle = 0;
    int Id = 0;
    std::string Key;
    std::string Data;
};

// "HANDLE", "ID", "CHAVE", "DADOS" lines per record. CR and LF inside a key or
// data text would split its line, so they are left out.
std::string BuildBlockLines(const std::vector<BlockLineRecord>& records);
void AppendBlockLine(const BlockLineRecord& record, std::string& out);

// A record is complete at its "DADOS" line and taken only when its handle is
// above 0 and it has an identifier above 0 or a key; a taken record resets the
// collected values. Names match exactly; values other than the data text are
// cut to 255 characters; lines whose "=" is missing or first are skipped.
std::vector<BlockLineRecord> ParseBlockLines(std::string_view text);

}  // namespace kovra

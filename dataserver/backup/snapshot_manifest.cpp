/*
 * Writes a snapshot's manifest as text lines and reads it back strictly. FormatManifest produces
 * the lines from a Manifest; ParseManifest checks the first line, sends each entry line through
 * ParseEntry and accepts the text when the closing line counts the entries read. ParseEntry splits
 * a line into its fields and refuses a path that could lead out of its folder, so callers may join
 * entry paths to a folder of their own. Both directions must change together, because the reader
 * takes nothing but the exact form the writer gives.
 */
#include "dataserver/backup/snapshot_manifest.h"

#include <charconv>
#include <sstream>

namespace kovra::server {

namespace {

// Compared as a whole line, so a manifest with another number after the name is refused.
constexpr const char* kFirstLine = "kovra-snapshot 1";

std::string OctalMode(std::uint32_t mode) {
    std::ostringstream out;
    out.width(4);
    out.fill('0');
    // The mask drops the file type bits: 0100644 becomes 0644 and is written as "0644". A mode of
    // 0 is padded to "0000".
    out << std::oct << (mode & 07777);
    return out.str();
}

template <typename Number>
bool ReadNumber(const std::string& text, Number& value, int base = 10) {
    // from_chars skips no spaces and reports overflow as an error. The end check refuses trailing
    // characters, so "12" is read and "12x" is not.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Splits off `count` words separated by one space; the rest is the path.
bool SplitWords(const std::string& line, std::size_t count, std::vector<std::string>& words,
                std::string& rest) {
    // With a count of 2, "folder 0755 Kovra/My Files" gives the words "folder" and "0755" and the
    // rest "Kovra/My Files", its space intact. Two spaces in a row give an empty word, which the
    // number and digest checks then refuse.
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto space = line.find(' ', at);
        if (space == std::string::npos) return false;
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    rest = line.substr(at);
    return !rest.empty();
}

bool IsDigest(const std::string& text) {
    // A SHA-256 is 32 bytes, two hex digits each. Upper-case digits are refused because digests
    // are later compared as plain text.
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool ParseFields(const std::string& line, ManifestEntry& entry);

// A path that stays inside the folder it is taken from.
bool IsInsidePath(const std::string& path) {
    // An absolute path would replace the folder it is joined to instead of extending it. The loop
    // then looks at each component, so "a/../b", "a//b" and "a/" are refused, the last two for an
    // empty part.
    if (path.empty() || path.front() == '/') return false;
    std::size_t at = 0;
    for (;;) {
        auto slash = path.find('/', at);
        auto part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        at = slash + 1;
    }
}

bool ParseEntry(const std::string& line, ManifestEntry& entry) {
    return ParseFields(line, entry) && IsInsidePath(entry.Path);
}

bool ParseFields(const std::string& line, ManifestEntry& entry) {
    std::vector<std::string> words;
    if (line.rfind("folder ", 0) == 0) {
        entry.What = ManifestEntry::Kind::Folder;
        // words[0] is the kind itself, so the mode is words[1]. It is read in base 8, as OctalMode
        // writes it.
        return SplitWords(line, 2, words, entry.Path) && ReadNumber(words[1], entry.Mode, 8);
    }
    if (line.rfind("table ", 0) == 0) {
        entry.What = ManifestEntry::Kind::Table;
    } else if (line.rfind("file ", 0) == 0) {
        entry.What = ManifestEntry::Kind::File;
    } else {
        return false;
    }
    // Tables and files share one layout: kind, digest, size and mode, then the path.
    if (!SplitWords(line, 4, words, entry.Path)) return false;
    entry.Sha256 = words[1];
    return IsDigest(entry.Sha256) && ReadNumber(words[2], entry.Size) &&
           ReadNumber(words[3], entry.Mode, 8);
}

}  // namespace

std::string FormatManifest(const Manifest& manifest) {
    std::string text = std::string(kFirstLine) + "\n";
    text += "server-version " + manifest.ServerVersion + "\n";
    text += "taken " + manifest.Taken + "\n";
    for (const auto& entry : manifest.Entries) {
        switch (entry.What) {
            case ManifestEntry::Kind::Folder:
                text += "folder " + OctalMode(entry.Mode) + " " + entry.Path + "\n";
                break;
            case ManifestEntry::Kind::Table:
            case ManifestEntry::Kind::File:
                text += (entry.What == ManifestEntry::Kind::Table ? "table " : "file ") +
                        entry.Sha256 + " " + std::to_string(entry.Size) + " " +
                        OctalMode(entry.Mode) + " " + entry.Path + "\n";
                break;
        }
    }
    text += "end " + std::to_string(manifest.Entries.size()) + "\n";
    return text;
}

bool ParseManifest(const std::string& text, Manifest& manifest, std::string& error) {
    // Starts from an empty manifest, so nothing from an earlier use is counted. After a failure it
    // may hold the entries read so far.
    manifest = {};
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine) {
        error = "not a snapshot manifest";
        return false;
    }
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("server-version ", 0) == 0) {
            manifest.ServerVersion = line.substr(15);
        } else if (line.rfind("taken ", 0) == 0) {
            manifest.Taken = line.substr(6);
        } else if (line.rfind("end ", 0) == 0) {
            std::size_t count = 0;
            // A manifest of three entries must end with "end 3". The count shows up whole lines
            // lost or added in the middle, which a mere closing mark would miss.
            if (!ReadNumber(line.substr(4), count) || count != manifest.Entries.size()) {
                error = "the manifest's end line does not count its entries";
                return false;
            }
            // The line break after the end line does not make another line for getline, so success
            // here means that more text follows.
            if (std::getline(in, line)) {
                error = "lines after the manifest's end line";
                return false;
            }
            return true;
        } else {
            ManifestEntry entry;
            if (!ParseEntry(line, entry)) {
                error = "line " + std::to_string(number) + " of the manifest is not an entry";
                return false;
            }
            manifest.Entries.push_back(std::move(entry));
        }
    }
    // Reached when the text runs out before an end line, even if every line so far was well
    // formed.
    error = "the manifest is cut short (no end line)";
    return false;
}

}  // namespace kovra::server

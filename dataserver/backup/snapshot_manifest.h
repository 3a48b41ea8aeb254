// The manifest of a snapshot: what the snapshot holds, so that a copy can be
// checked byte for byte long after it was taken. Text lines:
//
//   kovra-snapshot 1
//   server-version 20210221.00
//   taken 2026-12-18T02:30:00Z
//   folder 0755 Kovra/Anexos
//   table <sha256> <size> 0644 Kovra/Mensagens/KovraConversas.Dat
//   file <sha256> <size> 0600 dataserver-key.pem
//   end <number of folder, table and file lines>
//
// Paths are relative to the office folder, with "/" between components, and
// come last on their line (they may hold spaces, never a line break). The
// closing line tells a whole manifest from a cut one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovra::server {

inline constexpr const char* kManifestFileName = "manifest";
// The office's files sit in this folder of the snapshot, beside the manifest.
inline constexpr const char* kSnapshotOfficeFolder = "office";

struct ManifestEntry {
    enum class Kind { Folder, Table, File };
    Kind What = Kind::File;
    std::string Path;
    std::uint32_t Mode = 0;  // permission bits
    std::uint64_t Size = 0;
    std::string Sha256;
};

struct Manifest {
    std::string ServerVersion;
    std::string Taken;  // UTC, ISO 8601
    std::vector<ManifestEntry> Entries;
};

std::string FormatManifest(const Manifest& manifest);
// False with the reason when the text is not a whole manifest.
bool ParseManifest(const std::string& text, Manifest& manifest, std::string& error);

}  // namespace kovra::server

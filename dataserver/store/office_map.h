// What each file of the office folder is, judged by the file itself: the
// path a client sent is first resolved beneath the storage root without
// links (MapClientPath), and the resolved path, folded for case, says what
// the file is. The name a client gives a table, or the spelling of its path
// (case, "/" or "\", a trailing separator, a name that only differs in
// case), never changes the answer; the server's own files are also known by
// device and inode, so another name of one of them is still that file.
//
// The layout it knows, below the root:
// - the server's own files: the folder ".server", the settings
//   "dataserver.ini" (and its temporary copy), the TLS certificate and key,
//   "installation.ini" and any further file the server names (AddServerFile);
// - the sections' conversation tables "Kovra\<section>\KovraConversas.Dat"
//   (and "KovraNotificacoes.Dat", "KovraAnuncios.Dat"), in "Arquivadas" for
//   their archives;
// - a conversation's message table "KovraConversaID_<key>.dat", its reading
//   table "KovraConversaID_<key>HV.dat", beside a section's table, and its
//   other files (attachments) "KovraConversaID_<key>..." anywhere under
//   "Kovra";
// - the shared tables: the messaging users
//   "Kovra\KovraUsuarios\KovraUsuario.Dat", the subjects
//   "Kovra\KovraAssuntos\KovraAssuntos.Dat" and the file store's
//   identifiers "DadudizeArquivosDiversosIdf.Dat";
// - a company's stored-files table
//   "BREDAS\<company>\DadudizErquivosDiversosStore.Dat" and its contents
//   under "ARQUIVOSDIVERSOS\<company>";
// - the office's configuration files read by the workstations at start:
//   "Kovra\KovraIndicadorUtilizacaoUsuarios.Dat" and "NYGSR" in "BREDAS",
//   "VELTRA" or "MIRANO";
// - record files ("*.kreg");
// - anything else.
//
// Thread rules: called under the store's lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::server {

enum class FileKind {
    ServerOwn,
    OfficeSettings,
    Section,               // a section's conversation table or its archive
    ConversationMessages,  // a conversation's message table
    ConversationReadings,  // a conversation's reading table
    ConversationFile,      // any other file of a conversation (its attachments)
    FileStoreTable,        // a company's stored-files table
    FileStoreContent,      // under "ARQUIVOSDIVERSOS"
    SharedTable,           // messaging users, subjects, file identifiers
    RecordFile,
    Other,
};

struct FileRole {
    FileKind Kind = FileKind::Other;
    bool Messaging = false;       // below the messaging folder "Kovra"
    bool Archive = false;         // in an "Arquivadas" folder below it
    std::string SectionPrefix;    // of a section: "$CNV$", "$NTF$" or "$ANC$"
    std::string ConversationKey;  // of the conversation kinds
    bool MessagingUsers = false;  // of the shared tables: "KovraUsuario.Dat"
    // Of the file-store kinds: the company of the folder; 0 for the content
    // root itself and for a folder that is no company's number (-1).
    std::int32_t Company = 0;

    bool IsTable() const {
        return Kind == FileKind::Section || Kind == FileKind::ConversationMessages ||
               Kind == FileKind::ConversationReadings || Kind == FileKind::FileStoreTable ||
               Kind == FileKind::SharedTable;
    }
};

// The length of a conversation key: "$CNV$_ssssss_cccccc_yyyymmdd_USRCTBnnnnn_
// yyyymmddhhmmsszzz".
inline constexpr std::size_t kConversationKeyLength = 58;

class OfficeMap {
  public:
    explicit OfficeMap(std::filesystem::path root);

    // A further file of the server's own (a certificate or key the settings
    // name elsewhere); relative names are taken in the root.
    void AddServerFile(const std::filesystem::path& file);

    // `mapped`: an absolute path under the root, as MapClientPath answers it.
    FileRole Classify(const std::filesystem::path& mapped) const;
    bool ServerOwn(const std::filesystem::path& mapped) const;

    const std::filesystem::path& Root() const { return root_; }

  private:
    // The components below the root, folded; empty when not below it.
    std::vector<std::string> FoldedParts(const std::filesystem::path& mapped) const;

    std::filesystem::path root_;
    std::vector<std::filesystem::path> serverFiles_;
    std::vector<std::string> serverFolded_;  // their folded paths below the root
};

}  // namespace kovra::server

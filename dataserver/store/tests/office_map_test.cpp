/*
 * Checks how the office map assigns a role to each file a client may name. A fixture builds an
 * office on disk, then each case sends a client spelling through the path mapper and classifies
 * the path that comes back. The parameterised cases share one office, since they only read from
 * it; the last test builds its own and asks about server ownership directly. Together they show
 * that case, slash direction, trailing separators and even a second name for the same file leave
 * the role unchanged.
 */
#include "dataserver/store/office_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "dataserver/store/path_mapper.h"
#include "dataserver/store/tests/store_test_support.h"

namespace kovra::server {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// OfficeFolder writes files under this key only; the other key has none, so it stands for a
// conversation whose tables are not on disk yet.
constexpr const char* kKey = "$CNV$_000001_000002_20240105_USRCTB00004_20240105101010000";
constexpr const char* kOtherKey = "$NTF$_000001_000003_20240105_USRCTB00002_20240105101010000";

// The office's files on disk, in the spelling the office keeps them.
class OfficeFolder {
  public:
    // The order matters at the end: the hard link needs both the key file and the Outros folder,
    // which the loop has made by then. The map member already exists when this body runs, so it
    // was constructed over a still empty folder.
    OfficeFolder() {
        for (const char* file :
             {"dataserver.ini", "dataserver-key.pem", "dataserver-certificate.pem",
              "installation.ini", "tls/outro-key.pem", "Kovra/Mensagens/KovraConversas.Dat",
              "Kovra/Mensagens/Arquivadas/KovraConversas.Dat",
              "Kovra/Notificacoes/KovraNotificacoes.Dat", "Kovra/Anuncios/KovraAnuncios.Dat",
              "Kovra/KovraUsuarios/KovraUsuario.Dat", "Kovra/KovraAssuntos/KovraAssuntos.Dat",
              "Kovra/KovraIndicadorUtilizacaoUsuarios.Dat", "BREDAS/NYGSR",
              "BREDAS/0002/DadudizErquivosDiversosStore.Dat", "DadudizeArquivosDiversosIdf.Dat",
              "ARQUIVOSDIVERSOS/0002/contrato.pdf", "Outros/notas.txt"}) {
            Write(file);
        }
        // Three files share one key: the message table, the reading table with HV before its
        // extension, and an attachment whose name goes on after the key.
        Write(std::string("Kovra/Mensagens/KovraConversaID_") + kKey + ".dat");
        Write(std::string("Kovra/Mensagens/KovraConversaID_") + kKey + "HV.dat");
        Write(std::string("Kovra/Anexos/KovraConversaID_") + kKey + "MSG000001ANX000001.dat");
        fs::create_directories(root.Path() / ".server");
        Write(".server/office.sqlite");
        // Another name of the key (a hard link someone made in the office).
        fs::create_hard_link(root.Path() / "dataserver-key.pem", root.Path() / "Outros/chave.txt");
    }

    // Makes missing parent folders first, so callers can list files in any order. The content is a
    // single character, enough for the file to exist.
    void Write(const std::string& relative) {
        const auto path = root.Path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // Takes the route of a client request: map the spelling to a path under the root, then
    // classify that path. A refused path is recorded as a failure without stopping, because
    // gtest's fatal assertions cannot be used in a function that returns a value.
    FileRole Role(std::string_view clientPath) const {
        auto mapped = MapClientPath(root.Path(), clientPath);
        EXPECT_TRUE(mapped.Ok()) << clientPath << ": " << mapped.Error;
        return map.Classify(mapped.Path);
    }

    // Must stay declared before the map, whose initialiser calls root.Path(); members are
    // initialised in declaration order.
    TempFolder root;
    OfficeMap map{root.Path()};
};

// One client spelling and the role expected for it. The name becomes part of the gtest test name,
// so it must be unique and hold only letters and digits. What detail is compared with depends on
// the kind, and for kinds without a detail it is left empty and not compared.
struct RoleCase {
    const char* name;
    std::string path;
    FileKind kind;
    std::string detail;  // section prefix, conversation key or company
    bool archive = false;
};

class OfficeMapRole : public ::testing::TestWithParam<RoleCase> {
  protected:
    // Runs once before the first case, so the folder is built a single time. The extra key file is
    // registered here, before any classification, for the case that spells it TLS\Outro-Key.PEM.
    static void SetUpTestSuite() {
        office = new OfficeFolder;
        office->map.AddServerFile("tls/outro-key.pem");
    }
    // Deleting the fixture also destroys its TempFolder, so this has to wait until the last case
    // has run.
    static void TearDownTestSuite() {
        delete office;
        office = nullptr;
    }
    static OfficeFolder* office;
};
OfficeFolder* OfficeMapRole::office = nullptr;

TEST_P(OfficeMapRole, ComesFromTheFileWhateverTheSpelling) {
    const auto& c = GetParam();
    const FileRole role = office->Role(c.path);
    EXPECT_EQ(role.Kind, c.kind) << c.path;
    EXPECT_EQ(role.Archive, c.archive) << c.path;
    // Only the field that belongs to the kind is compared; the other kinds are settled by Kind and
    // Archive alone.
    switch (c.kind) {
        case FileKind::Section:
            EXPECT_EQ(role.SectionPrefix, c.detail);
            break;
        case FileKind::ConversationMessages:
        case FileKind::ConversationReadings:
        case FileKind::ConversationFile:
            EXPECT_EQ(role.ConversationKey, c.detail);
            break;
        case FileKind::FileStoreTable:
        case FileKind::FileStoreContent:
            // Company is a number, so it is turned into text to match the detail: folder 0002
            // gives "2", the non-numeric folder abc gives "-1", and the store's root with no
            // company folder gives "0".
            EXPECT_EQ(std::to_string(role.Company), c.detail);
            break;
        default:
            break;
    }
}

// Ends without an extension so that cases can append ".dat" for messages or "HV.dat" for readings.
const std::string kMessages = std::string("Kovra\\Mensagens\\KovraConversaID_") + kKey;

// Several cases name files that the fixture never writes, such as the other conversation's table,
// VELTRA\NYGSR and x.kreg, so their role has to come from the path alone. The hard link is the
// opposite: nothing in outros\CHAVE.TXT hints at the key, so the file itself must be recognised.
// Folder and name count together: a table-like name under Anexos is a conversation file, while
// KovraConversas.Dat under Outros is just Other.
INSTANTIATE_TEST_SUITE_P(
    Office, OfficeMapRole,
    ::testing::Values(
        RoleCase{"Key", "dataserver-key.pem", FileKind::ServerOwn, ""},
        RoleCase{"KeyUpper", "DATASERVER-KEY.PEM", FileKind::ServerOwn, ""},
        RoleCase{"KeyTrailingSeparator", "dataserver-key.pem\\", FileKind::ServerOwn, ""},
        RoleCase{"KeySlashTrailing", "DataServer-Key.Pem/", FileKind::ServerOwn, ""},
        RoleCase{"KeyBlanks", "  dataserver-key.pem  ", FileKind::ServerOwn, ""},
        RoleCase{"KeyHardLink", "outros\\CHAVE.TXT", FileKind::ServerOwn, ""},
        RoleCase{"KeyTrailingDotAndBlank", "dataserver-key.pem. ", FileKind::ServerOwn, ""},
        RoleCase{"BeneathTheKey", "dataserver-key.pem  \\sub", FileKind::ServerOwn, ""},
        RoleCase{"Certificate", "Dataserver-Certificate.pem", FileKind::ServerOwn, ""},
        RoleCase{"KeyTheSettingsName", "TLS\\Outro-Key.PEM", FileKind::ServerOwn, ""},
        RoleCase{"Installation", "Installation.ini", FileKind::ServerOwn, ""},
        RoleCase{"UsageIndicator", "kovra/kovraindicadorutilizacaousuarios.dat",
                 FileKind::OfficeSettings, ""},
        RoleCase{"AccessSettings", "bredas\\nygsr", FileKind::OfficeSettings, ""},
        RoleCase{"AccessSettingsOtherFolder", "VELTRA\\NYGSR", FileKind::OfficeSettings, ""},
        RoleCase{"Section", "Kovra\\Mensagens\\KovraConversas.Dat", FileKind::Section, "$CNV$"},
        RoleCase{"SectionSlashesTrailing", "KOVRA/mensagens/kovraconversas.dat/", FileKind::Section,
                 "$CNV$"},
        RoleCase{"SectionArchive", "kovra\\MENSAGENS\\arquivadas\\KovraConversas.Dat",
                 FileKind::Section, "$CNV$", true},
        RoleCase{"Notifications", "Kovra\\Notificacoes\\KovraNotificacoes.Dat", FileKind::Section,
                 "$NTF$"},
        RoleCase{"Announcements", "Kovra/Anuncios/kovraanuncios.DAT", FileKind::Section, "$ANC$"},
        RoleCase{"MessageTable", kMessages + ".dat", FileKind::ConversationMessages, kKey},
        RoleCase{"MessageTableUpperSlashes",
                 "KOVRA/MENSAGENS/KOVRACONVERSAID_" + std::string(kKey) + ".DAT\\",
                 FileKind::ConversationMessages, kKey},
        RoleCase{"ReadingTable", kMessages + "HV.dat", FileKind::ConversationReadings, kKey},
        RoleCase{"MessageTableNotYetMade",
                 "Kovra\\Mensagens\\KovraConversaID_" + std::string(kOtherKey) + ".dat",
                 FileKind::ConversationMessages, kOtherKey},
        RoleCase{"ArchivedMessageTable",
                 "Kovra\\Mensagens\\Arquivadas\\KovraConversaID_" + std::string(kKey) + ".dat",
                 FileKind::ConversationMessages, kKey, true},
        RoleCase{"Attachment",
                 "kovra\\anexos\\KovraConversaID_" + std::string(kKey) + "MSG000001ANX000001.dat",
                 FileKind::ConversationFile, kKey},
        RoleCase{"TableNamedAttachment",
                 "Kovra\\Anexos\\KovraConversaID_" + std::string(kKey) + ".dat",
                 FileKind::ConversationFile, kKey},
        RoleCase{"MessagingUsers", "kovra\\KOVRAUSUARIOS\\kovrausuario.dat", FileKind::SharedTable,
                 ""},
        RoleCase{"Subjects", "Kovra/KovraAssuntos/KovraAssuntos.Dat/", FileKind::SharedTable, ""},
        RoleCase{"FileIdentifiers", "dadudizearquivosdiversosidf.dat", FileKind::SharedTable, ""},
        RoleCase{"StoreTable", "bredas\\0002\\DADUDIZERQUIVOSDIVERSOSSTORE.DAT",
                 FileKind::FileStoreTable, "2"},
        RoleCase{"StoreTableNotACompany", "BREDAS\\abc\\DadudizErquivosDiversosStore.Dat",
                 FileKind::FileStoreTable, "-1"},
        RoleCase{"StoreContent", "arquivosdiversos/0002/CONTRATO.PDF", FileKind::FileStoreContent,
                 "2"},
        RoleCase{"StoreContentOtherCompany", "ARQUIVOSDIVERSOS\\0003\\novo.pdf",
                 FileKind::FileStoreContent, "3"},
        RoleCase{"StoreContentRoot", "ArquivosDiversos\\", FileKind::FileStoreContent, "0"},
        RoleCase{"RecordFile", "Kovra\\Mensagens\\Arquivadas\\x.kreg", FileKind::RecordFile, "",
                 true},
        RoleCase{"ClientsOwnName", "Outros\\notas.txt", FileKind::Other, ""},
        RoleCase{"ClientsNameForASection", "Outros\\KovraConversas.Dat", FileKind::Other, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OfficeMap, TheServersFolderIsItsOwnAndTheMapperRefusesItsDotNames) {
    OfficeFolder office;
    // Passes a native path straight to the map, because the mapper would refuse this one, as the
    // next check shows.
    EXPECT_TRUE(office.map.ServerOwn(office.root.Path() / ".server" / "office.sqlite"));
    EXPECT_FALSE(MapClientPath(office.root.Path(), ".server\\office.sqlite").Ok());
    // This file lies beside the hard link to the key, so sharing a folder with a server file does
    // not make it the server's.
    EXPECT_FALSE(office.map.ServerOwn(office.root.Path() / "Outros" / "notas.txt"));
    // The root holds server files but is not itself one, otherwise everything beneath it could be
    // taken for the server's own.
    EXPECT_FALSE(office.map.ServerOwn(office.root.Path()));
    // The settings, and the copy written before they are replaced, by name
    // even before the copy exists (the mapper refuses their names too).
    EXPECT_TRUE(office.map.ServerOwn(office.root.Path() / "DataServer.INI"));
    EXPECT_TRUE(office.map.ServerOwn(office.root.Path() / "dataserver.ini.tmp"));
}

}  // namespace
}  // namespace kovra::server

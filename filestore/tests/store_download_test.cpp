// The download's local side: the proposed name, the save step's real and
// test implementations, local file names; and the key dialog's checks.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "dataclient/tcd.h"
#include "filestore/file_link.h"
#include "filestore/store_download.h"
#include "filestore/testing/recording_save_target.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Covers what happens on the local machine when a stored file is downloaded, and the key checks
// and message text for linking a file. The name tests pass records to a downloader that works on
// in-memory blocks and a recording target. The folder tests use a real temporary directory that
// lasts as long as its LocalFolder object, calling Choose for a path and then Write with that
// path. Texts in records are CP1252 while local paths are UTF-8, so names are converted on the
// way.
class LocalFolder {
  public:
    LocalFolder() {
        // A random number in the folder name keeps parallel runs from sharing files.
        std::random_device random;
        path_ = fs::temp_directory_path() / ("kovra-filestore-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~LocalFolder() {
        std::error_code ignored;
        // The error_code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

class ProposedNames : public testing::Test {
  protected:
    ProposedNames() {
        tRegQdArquivosDiversosIdf named;
        named.Id = 1004;
        named.Descricao = "Balan\xE7o Patrimonial";
        named.NomeAmigavel = "Balan\xE7o Patrimonial";
        identifiers.Add(named);
    }

    TCD client;
    tBlocoRegQdArquivosDiversosIdf identifiers{&client};
    tBlocoRegQdArquivosDiversosStore store{&client};
    RecordingSaveTarget target;
    // Built before the constructor body adds identifier 1004, yet the name tests expect that
    // identifier's friendly name, so the downloader has to read the block when asked and not a
    // copy taken here. It comes last because it needs the three members above it.
    tQdArquivosDiversosStoreDownload downloader{store, identifiers, target};
};

TEST_F(ProposedNames, AreBuiltFromIdentifierCaptionPeriodAndExtension) {
    struct Case {
        int32_t identifier;
        const char* caption;
        const char* aux;
        int year, month, day;
        const char* extension;
        const char* name;
    };
    // Identifier 1 gives "GPS" although it is not in the block and its caption says "Guia". For
    // 1004 the friendly name replaces the caption "x", the auxiliary text loses accent and space,
    // and the year follows, giving "Exercicio2024" and then "2024". Code 777 is unknown, so its
    // caption is used. A blank caption drops the date as well and leaves the bare extension.
    // Reference parts equal to zero are omitted, and an extension without a dot gains one.
    for (const Case& c : {
             Case{1, "Guia", "", 2025, 5, 0, ".pdf", "GPS202505.pdf"},
             Case{1004, "x",
                  "Exerc\xED"
                  "cio 2024",
                  2024, 0, 0, "pdf", "BalancoPatrimonialExercicio20242024.pdf"},
             Case{777, "Recibo de F\xE9rias", " Jo\xE3o ", 2025, 6, 2, ".PDF",
                  "RecibodeFeriasJoao20250602.PDF"},
             Case{777, "  ", "", 2025, 6, 2, ".pdf", ".pdf"},
             Case{777, "", "", 0, 0, 0, "", ""},
             Case{777, "Nota", "", 0, 0, 0, "", "Nota"},
         }) {
        tRegQdArquivosDiversosStore r;
        r.ArquivoId = c.identifier;
        r.Descricao = c.caption;
        r.DescricaoAux = c.aux;
        r.RefAno = static_cast<int16_t>(c.year);
        r.RefMes = static_cast<uint8_t>(c.month);
        r.RefDia = static_cast<uint8_t>(c.day);
        r.Extensao = c.extension;
        EXPECT_EQ(downloader.ProposedName(r), c.name) << c.caption;
    }
}

TEST_F(ProposedNames, NeverCarryAPathFromServerData) {
    struct Case {
        const char* extension;
        const char* name;
    };
    // Separators, colons and control characters are removed while dots stay, so
    // "\..\..\Windows\evil.exe" becomes "....Windowsevil.exe". "C:evil" shrinks to "Cevil" and
    // then gains its dot.
    for (const Case& c : {
             Case{"\\..\\..\\Windows\\evil.exe", "Nota....Windowsevil.exe"},
             Case{"/../../etc/passwd", "Nota....etcpasswd"},
             Case{"C:evil", "Nota.Cevil"},
             Case{".p\rd\nf\x7F\x01", "Nota.pdf"},
         }) {
        tRegQdArquivosDiversosStore r;
        r.ArquivoId = 777;
        r.Descricao = "Nota";
        r.Extensao = c.extension;
        EXPECT_EQ(downloader.ProposedName(r), c.name) << c.extension;
    }
    // A name left with nothing but dots would mean a folder, so it becomes empty, and
    // FolderSaveTarget refuses an empty name.
    tRegQdArquivosDiversosStore dots;
    dots.Extensao = "..";
    EXPECT_EQ(downloader.ProposedName(dots), "");
    dots.Extensao = "/.";
    EXPECT_EQ(downloader.ProposedName(dots), "");
}

TEST(FolderSaveTarget, WritesTheWholeFileUnderTheProposedName) {
    LocalFolder folder;
    FolderSaveTarget target(folder.Path());
    const auto file = target.Choose("Relat\xF3rio 2025.pdf");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filename().string(), "Relat\xC3\xB3rio 2025.pdf");
    // The length is given because the text holds a zero byte, where a plain C string would end: 4
    // + 1 + 6 + 1 = 12 bytes.
    const std::string bytes("%PDF\0binary\xFF", 12);
    ASSERT_TRUE(target.Write(*file, bytes));
    ASSERT_TRUE(target.Write(*file, bytes));  // replaces
    std::ifstream in(*file, std::ios::binary);
    // The extra parentheses keep the compiler from reading this line as a function declaration.
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, bytes);
    // One entry after two writes shows that no second or temporary file stays beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// A file of the proposed name is replaced only when the user says so; a no
// cancels the choice and leaves the file as it was.
TEST(FolderSaveTarget, AsksBeforeReplacingAFile) {
    LocalFolder folder;
    const fs::path existing = folder.Path() / "DAS202505.pdf";
    std::ofstream(existing, std::ios::binary) << "local";
    const std::string question =
        "Arquivo destino (" + existing.string() + ") j\xE1 existe.\r\rSubstituir ?";
    for (const bool yes : {false, true}) {
        // A fresh port in each round starts with no queued answers or entries, so the counts below
        // belong to this round. It is declared before the scoped use and therefore outlives it.
        RecordingMessagePort messages;
        ScopedMessagePort use(messages);
        messages.QueueAnswer(yes);
        FolderSaveTarget target(folder.Path());
        const auto file = target.Choose("DAS202505.pdf");
        EXPECT_EQ(messages.KindsAndTexts(), std::vector<std::string>{"C:" + question});
        EXPECT_EQ(file.has_value(), yes);
        // KeptFile is filled when the user says no, which lets a caller tell a kept file from
        // another failed choice.
        EXPECT_EQ(target.KeptFile().has_value(), !yes);
        if (yes) {
            EXPECT_EQ(*file, existing);
        } else {
            EXPECT_EQ(*target.KeptFile(), existing);
        }
        std::ifstream in(existing, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // The content is still "local" even after a yes: Choose just settles the path, and
        // replacing is left to Write.
        EXPECT_EQ(bytes, "local");
        // A name that is free is not asked about.
        EXPECT_TRUE(target.Choose("outro.pdf"));
        // The next Choose clears the kept file of the one before.
        EXPECT_FALSE(target.KeptFile());
        EXPECT_EQ(messages.Entries().size(), 1u);
    }
}

TEST(FolderSaveTarget, RefusesNamesThatAreNotOneFileAndMissingFolders) {
    LocalFolder folder;
    FolderSaveTarget target(folder.Path());
    // Covers blank names, the two folder names made of dots, both separators, a drive colon and a
    // control character.
    for (const char* name : {"", "   ", ".", "..", "a/b", "a\\b", "c:x", "a\rb"}) {
        EXPECT_FALSE(target.Choose(name)) << name;
    }
    FolderSaveTarget missing(folder.Path() / "no-such-folder");
    EXPECT_FALSE(missing.Choose("a.pdf"));
    EXPECT_FALSE(target.Write(folder.Path() / "no-such-folder" / "a.pdf", "x"));
}

TEST(LocalFileNames, Cp1252TextsBecomeUtf8NamesAndBack) {
    const std::string text = "A\xE7\xE3o \x80 \x93x\x94 \xFF";
    const fs::path path = LocalPathFromText(text);
    // CP1252 is not Latin-1 between 0x80 and 0x9F: 0x80 is the euro sign and 0x93 and 0x94 are
    // curly quotes, each three bytes long in UTF-8.
    EXPECT_EQ(path.string(), "A\xC3\xA7\xC3\xA3o \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xBF");
    EXPECT_EQ(TextFromLocalPath(path), text);
    // A character with no CP1252 form becomes one "?", and so does the cut-off sequence at the
    // end.
    EXPECT_EQ(TextFromLocalPath(fs::path("\xE4\xB8\xAD\xC3")), "??");
}

TEST(FileLinkChecks, KeyMustBeGivenAndLoadedInTheLibrary) {
    TCD client;
    tBlocoRegQdArquivosDiversosStore store(&client);
    tRegQdArquivosDiversosStore loaded;
    loaded.Key = "1001__20250500_20250603101500000";
    store.Add(loaded);
    // The blank check comes before the lookup, so it also works with a null store. A key that is
    // given passes unchecked when there is no store to search; otherwise the whole trimmed key
    // must match, and a leading part of it is not enough.
    EXPECT_EQ(ValidateFileLink("   ", &store), "Chave n\xE3o informada.\r");
    EXPECT_EQ(ValidateFileLink("", nullptr), "Chave n\xE3o informada.\r");
    EXPECT_EQ(ValidateFileLink("  1001__20250500_20250603101500000 ", &store), "");
    EXPECT_EQ(ValidateFileLink("1001__20250500_", &store), "Chave n\xE3o encontrada.");
    EXPECT_EQ(ValidateFileLink("qualquer", nullptr), "");
}

TEST(FileLinkChecks, MessageTextDescribesTheChosenFile) {
    tRegQdArquivosDiversosStore r;
    r.Descricao = " DAS - Simples Nacional ";
    r.RefAno = 2025;
    r.RefMes = 5;
    r.Departamento = 2;
    EXPECT_EQ(LinkMessageText(r),
              "DAS - Simples Nacional; Referencia (05/2025); Departamento (Fiscal)");
    r.DescricaoAux = " Matriz ";
    r.Observacoes = "Vence dia 20.";
    EXPECT_EQ(LinkMessageText(r),
              "DAS - Simples Nacional; Matriz; Referencia (05/2025); Departamento "
              "(Fiscal)\r\n\r\nVence dia 20.");
    // A line break at the start of the observations does not add a second blank line after the
    // header.
    r.Observacoes = "\r\nJ\xE1 pago.";
    EXPECT_TRUE(LinkMessageText(r).ends_with("(Fiscal)\r\n\r\nJ\xE1 pago."));
}

TEST(DownloaderWithoutRecord, AnswersFalse) {
    TCD client;
    tBlocoRegQdArquivosDiversosIdf identifiers(&client);
    tBlocoRegQdArquivosDiversosStore store(&client);
    RecordingSaveTarget target;
    tQdArquivosDiversosStoreDownload downloader(store, identifiers, target);
    // Starts as true so that the test proves DownloadFile resets it. The empty name list shows
    // that it returns before asking the target for a path.
    bool recorded = true;
    EXPECT_FALSE(downloader.DownloadFile(nullptr, recorded));
    EXPECT_FALSE(recorded);
    EXPECT_TRUE(target.ProposedNames().empty());
}

}  // namespace
}  // namespace kovra

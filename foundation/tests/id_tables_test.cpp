/*
 * Pins down the contents of the fixed code tables: captions byte for byte, picture names and
 * second numbers, and the rules that go with the codes, such as file kinds, department bits and
 * date precision. Most tests read the shared object returned by Instance() and leave it unchanged.
 * The two tests that change a table build their own object, because a change to the shared one
 * would leak into later tests. Codes are the stable keys here, while positions count from 1.
 */
#include "foundation/id_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "foundation/emoji_table.h"
#include "foundation/file_store_codes.h"

namespace kovra {
namespace {

// Joins code and caption into one text per row, such as "2:Sim", in table order. A single
// comparison then catches a wrong code, caption, order or number of rows.
std::vector<std::string> Captions(const tMovListaIDs& table) {
    std::vector<std::string> out;
    for (const tRegIDs& row : table)
        out.push_back(std::to_string(row.Id) + ":" + row.Text);
    return out;
}

using Texts = std::vector<std::string>;

// Accented letters are expected as single bytes, \xE3 for a tilde a, so captions saved as UTF-8
// would fail here.
TEST(IdTablesTest, CaptionsAreTheSystemsOwnBytes) {
    EXPECT_EQ(Captions(tIDsBoolBasico::Instance()),
              (Texts{"1:N\xE3o Importa", "2:Sim", "3:N\xE3o"}));
    EXPECT_EQ(Captions(tIDsKovraCampos::Instance()),
              (Texts{"0:Mensagem", "1:Emiss\xE1rio", "2:Anexo", "3:Chave"}));
    EXPECT_EQ(Captions(tIDsIdfEmpresa::Instance()),
              (Texts{"1:CNPJ", "2:CEI/CNO", "3:CPF", "4:CAEPF"}));
    EXPECT_EQ(Captions(tIDsEmpresaTipoEstab::Instance()),
              (Texts{"1:\xDAnico", "2:Matriz", "3:Filial"}));
    EXPECT_EQ(Captions(tIDsMensTipo::Instance()),
              (Texts{"0:Novo", "1:Aviso", "2:Atualiza\xE7\xE3o", "3:Nova Vers\xE3o"}));
    // The literal for code 3 is split because a hex escape takes in every hex digit after it: the
    // b of "bil" would otherwise become part of \xE1.
    EXPECT_EQ(Captions(tIDsArqDivDepto::Instance()),
              (Texts{"0:N\xE3o Informado", "1:Pessoal", "2:Fiscal",
                     "3:Cont\xE1"
                     "bil",
                     "4:Administrativo"}));
    EXPECT_EQ(Captions(tIDsArqDivGrupo::Instance()),
              (Texts{"0:N\xE3o Informado", "1:Guia de Recolhimento"}));
    EXPECT_EQ(Captions(tIDsArqDivPeriodicidade::Instance()),
              (Texts{"0:Mensal", "1:Anual", "2:Di\xE1ria", "3:\xDAnica/N\xE3o Informada"}));
}

TEST(IdTablesTest, PicturesAndSecondNumbers) {
    EXPECT_EQ(tIDsKovraCampos::Instance().ImageNameOf(1), "BLUE_USUARIO");
    EXPECT_EQ(tIDsBlueFileExt::Instance().ImageNameOf(4), "BLUE_FOLHAESCRITA");
    // Value does not follow from the code: code 3 has 10003, but code 0 has 10005. It has to be
    // read from the row.
    const tIDsArqDivDepto& departments = tIDsArqDivDepto::Instance();
    EXPECT_EQ(departments.FindId(0)->Value, 10005);
    EXPECT_EQ(departments.FindId(3)->Value, 10003);
    EXPECT_EQ(departments.ImageNameOf(3), "BLUE_TYPEWRITER");
    EXPECT_EQ(departments.ImageNameOf(4), "BLUE_CIRCLE");
    EXPECT_EQ(tIDsArqDivGrupo::Instance().FindId(1)->Value, 10007);
    EXPECT_EQ(tIDsMensTipo::Instance().PictureOf(3), "BLUE_QVPLUS");
    // The table has only codes 0 to 3, so 7 shows that PictureOf answers a fallback picture for an
    // unknown code instead of an empty name.
    EXPECT_EQ(tIDsMensTipo::Instance().PictureOf(7), "MR_LUZVRDON3232");
}

struct KindCase {
    const char* extension;
    int kind;
};

class FileKindTest : public ::testing::TestWithParam<KindCase> {};

// Matching looks for a known name inside the text, so a leading dot, blanks around it and letter
// case make no difference.
TEST_P(FileKindTest, ByContainedName) {
    EXPECT_EQ(tIDsBlueFileExt::FileKindOf(GetParam().extension), GetParam().kind)
        << GetParam().extension;
}

// "txtpdf" contains two known names and must give 4, the kind of txt, so the order in which names
// are tried matters. Unknown and empty extensions give -1.
INSTANTIATE_TEST_SUITE_P(Cases, FileKindTest,
                         ::testing::Values(KindCase{"txt", 4}, KindCase{".TXT", 4},
                                           KindCase{" Txt ", 4}, KindCase{"pdf", 1},
                                           KindCase{"docx", 2}, KindCase{"XLSX", 3},
                                           KindCase{"csv", 3}, KindCase{"zip", 5},
                                           KindCase{"rar", 5}, KindCase{"exe", -1},
                                           KindCase{"", -1}, KindCase{"txtpdf", 4}));

TEST(FileKindTest, ImageIndexCountsFromTheFirstLoadedPicture) {
    tIDsBlueFileExt table;
    // An index is the first index plus the kind minus 1: pdf is kind 1 and gives 12, rar is kind 5
    // and gives 12 + 5 - 1 = 16. An unknown extension stays -1 and is not shifted.
    table.SetFirstImageIndex(12);
    EXPECT_EQ(table.ImageIndexOf("pdf"), 12);
    EXPECT_EQ(table.ImageIndexOf("rar"), 16);
    EXPECT_EQ(table.ImageIndexOf("exe"), -1);
}

// Codes 1 to 3 map to 1, 2 and 4, separate bits that can be combined in one mask. Other codes give
// 0, including 4, which is a row of the department table but has no bit.
TEST(DepartmentTest, BitsOfTheThreeRealDepartments) {
    EXPECT_EQ(DepartmentBit(0), 0);
    EXPECT_EQ(DepartmentBit(1), 1);
    EXPECT_EQ(DepartmentBit(2), 2);
    EXPECT_EQ(DepartmentBit(3), 4);
    EXPECT_EQ(DepartmentBit(4), 0);
    EXPECT_EQ(DepartmentBit(-1), 0);
}

// Code 0 uses year and month, 1 the year alone, 2 the full date and 3 no date part.
TEST(PeriodicityTest, DateParts) {
    EXPECT_TRUE(UsesYear(0) && UsesMonth(0) && !UsesDay(0));
    EXPECT_TRUE(UsesYear(1) && !UsesMonth(1) && !UsesDay(1));
    EXPECT_TRUE(UsesYear(2) && UsesMonth(2) && UsesDay(2));
    EXPECT_TRUE(!UsesYear(3) && !UsesMonth(3) && !UsesDay(3));
}

TEST(PeriodicityTest, IdentifierMustBeAtLeastAsPreciseAsTheSubject) {
    // Precision order: 3 < 1 < 0 < 2.
    const int order[] = {3, 1, 0, 2};
    // The index in order is the precision rank, so i >= s states the whole rule for all 16 pairs.
    // Identifier 2 has rank 3 and subject 0 has rank 2, so they fit; identifier 1 has rank 1 and
    // does not fit subject 0.
    for (int i = 0; i < 4; ++i) {
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(Compatible(order[i], order[s]), i >= s)
                << "identifier " << order[i] << " subject " << order[s];
        }
    }
    EXPECT_FALSE(Compatible(1, 0));
    EXPECT_TRUE(Compatible(2, 0));
    EXPECT_TRUE(Compatible(0, 1));
    EXPECT_TRUE(Compatible(3, 3));
    EXPECT_FALSE(Compatible(0, 2));
}

TEST(EmojiTableTest, HoldsFiftyFourEmojisWithoutTwoHundredTen) {
    const tIDsBlueEmoji& emojis = tIDsBlueEmoji::Instance();
    EXPECT_EQ(emojis.Count(), 54);
    // Number 210 is a gap between 209 and 211, so code that walks the numbers must expect a null
    // row.
    EXPECT_EQ(emojis.FindId(210), nullptr);
    EXPECT_EQ(emojis.FindId(999), nullptr);
    EXPECT_EQ(emojis.ImageNameOf(1), "EMOJI_MAO_DEDAOACIMA");
    EXPECT_EQ(emojis.ImageNameOf(10), "EMOJI_MAO_PARE");
    EXPECT_EQ(emojis.ImageNameOf(113), "EMOJI_FACE_SURPRESO2");
    EXPECT_EQ(emojis.ImageNameOf(200), "BLUE_IMPRESSORA");
    EXPECT_EQ(emojis.ImageNameOf(209), "BLUE_COMPUTADOR");
    EXPECT_EQ(emojis.ImageNameOf(211), "BLUE_HOME");
    EXPECT_EQ(emojis.ImageNameOf(tIDsBlueEmoji::kAttachment), "BLUE_CLIP");
    EXPECT_EQ(emojis.ImageNameOf(tIDsBlueEmoji::kKeyLeading), "BLUE_CHAVE");
    EXPECT_EQ(emojis.ImageNameOf(tIDsBlueEmoji::kKeyTrailing), "BLUE_BOOKS");
    // Emoji rows carry no caption; their readable names come from EmojiName.
    for (const tRegIDs& row : emojis)
        EXPECT_TRUE(row.Text.empty());
}

TEST(EmojiTableTest, TheChoosersCopyDropsTheReservedNumbers) {
    tIDsBlueEmoji chooser;
    for (int32_t reserved :
         {tIDsBlueEmoji::kAttachment, tIDsBlueEmoji::kKeyLeading, tIDsBlueEmoji::kKeyTrailing}) {
        // A true result proves that the reserved number was present. Three rows go, leaving 54 - 3
        // = 51, and the shared table still holds 54 because each object has its own rows.
        EXPECT_TRUE(chooser.DeleteId(reserved));
    }
    EXPECT_EQ(chooser.Count(), 51);
    EXPECT_EQ(tIDsBlueEmoji::Instance().Count(), 54);
}

// A screen reader tells the emojis apart: each has its own name.
TEST(EmojiTableTest, EveryEmojiHasItsOwnName) {
    const tIDsBlueEmoji& emojis = tIDsBlueEmoji::Instance();
    std::set<std::string_view> names;
    // Positions start at 1, so the loop includes Count() itself.
    for (int i = 1; i <= emojis.Count(); ++i) {
        const int32_t number = emojis.NodeAt(i)->Id;
        EXPECT_FALSE(EmojiName(number).empty()) << number;
        // insert() reports false in second when the name is already in the set. The set keeps
        // views and not copies, so the text behind EmojiName must outlive the loop.
        EXPECT_TRUE(names.insert(EmojiName(number)).second) << number;
    }
    EXPECT_TRUE(EmojiName(210).empty());
}

}  // namespace
}  // namespace kovra

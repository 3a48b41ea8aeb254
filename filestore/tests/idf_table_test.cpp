// File identifiers without a server: the data text, the built-ins, codes,
// stored-file bases and the version refusal.
#include <gtest/gtest.h>

#include "dataclient/tcd.h"
#include "filestore/file_name_text.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "foundation/testing/recording_message_port.h"

namespace kovra {
namespace {

using Table = tBlocoRegQdArquivosDiversosIdf;

// Each test gets a fresh table, already holding the built-ins, on a client that is never connected
// here.
class IdentifierTable : public testing::Test {
  protected:
    tRegQdArquivosDiversosIdf Identifier(int32_t id, std::string caption,
                                         std::string shortName = "") {
        tRegQdArquivosDiversosIdf r;
        r.Id = id;
        r.Key = Table::KeyFor(id);
        r.Descricao = std::move(caption);
        r.NomeAmigavel = std::move(shortName);
        return r;
    }

    // Declared before the table, which takes its address when constructed; members are built in
    // this order and destroyed in reverse.
    TCD client;
    Table table{&client};
};

TEST(IdentifierDataText, FieldsSurviveWritingAndReading) {
    tQdArqDivIdfCampos fields;
    fields.Descricao = "Folha de Pagamento";
    fields.Periodicidade = 2;
    fields.Departamento = 3;
    fields.ArquivoUnico = true;
    fields.NomeAmigavel = "Folha";
    fields.Grupo = 1;
    fields.AssuntoId = 1002;
    fields.AssuntoDescricao = "Balan\xE7o Anual";
    fields.Mensagem = "Primeira linha\r\nSegunda linha";
    const std::string text = IdfDataText(fields);
    // The exact text is compared as well, because a writer and a reader that shared the same wrong
    // order would still agree with each other.
    EXPECT_EQ(text,
              "\"Folha de Pagamento\",\"2\",\"3\",\"S\",\"Folha\",\"1\",\"1002\",\"Balan\xE7o "
              "Anual\",\"Primeira linha%m%jSegunda linha\"");
    tQdArqDivIdfCampos read;
    ReadIdfDataText(text, read);
    EXPECT_EQ(read, fields);
}

// A CR LF pair, a lone LF and a lone CR each count as one break and read back as CR LF. In
// "a\r\n\rb" the pair is taken first and the remaining CR is a second break, so an empty line
// appears between the letters.
TEST(IdentifierDataText, EveryFormOfLineBreakInTheMessageKeepsItsLine) {
    struct Case {
        const char* typed;
        const char* read;
    };
    for (const Case& c : {Case{"a\r\nb", "a\r\nb"}, Case{"a\nb", "a\r\nb"}, Case{"a\rb", "a\r\nb"},
                          Case{"a\n\nb", "a\r\n\r\nb"}, Case{"a\r\n\rb", "a\r\n\r\nb"}}) {
        tQdArqDivIdfCampos fields;
        fields.Mensagem = c.typed;
        tQdArqDivIdfCampos read;
        ReadIdfDataText(IdfDataText(fields), read);
        EXPECT_EQ(read.Mensagem, c.read) << c.typed;
    }
}

TEST(IdentifierDataText, QuotesAreLostAndMissingPositionsReadEmpty) {
    tQdArqDivIdfCampos fields;
    fields.Descricao = "Guia \"especial\"";
    fields.Mensagem = "Diga \"ol\xE1\"";
    tQdArqDivIdfCampos read;
    ReadIdfDataText(IdfDataText(fields), read);
    EXPECT_EQ(read.Descricao, "Guia especial");
    EXPECT_EQ(read.Mensagem, "Diga ol\xE1");

    // The same object is read again from a text of only four positions: the name and message of
    // the first read must not survive. The flag is also accepted as "sim", although it is written
    // as "S".
    ReadIdfDataText("\"Relat\xF3rio\",\"1\",\"2\",\"sim\"", read);
    EXPECT_EQ(read.Descricao, "Relat\xF3rio");
    EXPECT_EQ(read.Periodicidade, 1);
    EXPECT_EQ(read.Departamento, 2);
    EXPECT_TRUE(read.ArquivoUnico);
    EXPECT_EQ(read.NomeAmigavel, "");
    EXPECT_EQ(read.AssuntoId, 0);
    EXPECT_EQ(read.Mensagem, "");
}

// From 300 characters each, the caption and the short name keep 100 and the subject text 128,
// while the message has no such limit and stays whole.
TEST(IdentifierDataText, TextsAreCutToTheirCapacity) {
    const std::string longText(300, 'x');
    tQdArqDivIdfCampos read;
    ReadIdfDataText("\"" + longText + "\",\"0\",\"0\",\"N\",\"" + longText + "\",\"0\",\"5\",\"" +
                        longText + "\",\"" + longText + "\"",
                    read);
    EXPECT_EQ(read.Descricao.size(), 100u);
    EXPECT_EQ(read.NomeAmigavel.size(), 100u);
    EXPECT_EQ(read.AssuntoDescricao.size(), 128u);
    EXPECT_EQ(read.Mensagem.size(), 300u);
}

TEST_F(IdentifierTable, StartsWithTheFourBuiltInsSortedByCaption) {
    ASSERT_EQ(table.Count(), 4);
    std::vector<std::string> captions;
    for (int32_t i = 0; i < table.Count(); ++i)
        captions.push_back(table.Entry(i).Descricao);
    EXPECT_EQ(captions, (std::vector<std::string>{"Guia de DARF", "Guia de FGTS",
                                                  "Guia de FGTS Rescisorio", "Guia de INSS"}));
    const auto rescisorio = table.FindId(4);
    ASSERT_TRUE(rescisorio);
    EXPECT_EQ(rescisorio->NomeAmigavel, "GRRF");
    EXPECT_EQ(rescisorio->Departamento, 1);
    EXPECT_EQ(rescisorio->Periodicidade, 2);
    EXPECT_EQ(rescisorio->Grupo, 1);
    EXPECT_EQ(rescisorio->AssuntoId, 4);
    EXPECT_FALSE(rescisorio->ArquivoUnico);
    // A built-in has no key, unlike the records that the Identifier helper makes.
    EXPECT_EQ(rescisorio->Key, "");
}

// The table is emptied and given its own record of code 2 before the built-ins are added. A count
// of four, not five, shows that the record was overwritten in place: caption, short name and the
// single-file flag come from the built-in, while the handle and the message stay.
TEST_F(IdentifierTable, BuiltInsOverwriteARecordOfTheSameCodeInMemory) {
    table.Clear();
    auto stored = Identifier(2, "Outra coisa", "OUTRA");
    stored.Handle = 77;
    stored.ArquivoUnico = true;
    stored.Mensagem = "guardada";
    table.Add(stored);
    table.AddBuiltIns();
    ASSERT_EQ(table.Count(), 4);
    const auto darf = table.FindId(2);
    ASSERT_TRUE(darf);
    EXPECT_EQ(darf->Descricao, "Guia de DARF");
    EXPECT_EQ(darf->NomeAmigavel, "DARF");
    EXPECT_EQ(darf->Departamento, 0);
    EXPECT_FALSE(darf->ArquivoUnico);
    EXPECT_EQ(darf->Handle, 77);
    EXPECT_EQ(darf->Mensagem, "guardada");
}

// The built-ins alone leave 1000 as the first free code. With 1500 and 1200 added, the answer is
// the highest code plus one, 1501; neither the gap after 1200 nor the code added last decides it.
TEST_F(IdentifierTable, NextFreeIdIsAtLeast1000) {
    EXPECT_EQ(table.NextFreeId(), 1000);
    table.Add(Identifier(1500, "Relat\xF3rio"));
    table.Add(Identifier(1200, "Outro"));
    EXPECT_EQ(table.NextFreeId(), 1501);
    EXPECT_TRUE(Table::IsSystemId(999));
    EXPECT_FALSE(Table::IsSystemId(1000));
    EXPECT_EQ(Table::KeyFor(1500), "0000001500");
}

// The short name wins over the default, which serves only when the short name is blank (1002) or
// the code is unknown (9999). Code 1001 with " Filial 2 " and "_2024" gives
// "RelatorioAnualFilial22024", since blanks, accents and underscores go from every part. With
// neither name the base is empty, even when a middle and a suffix are given.
TEST_F(IdentifierTable, StoredFileBaseTakesTheShortNameOrTheDefault) {
    table.Add(Identifier(1001, "Relat\xF3rio", "Relat\xF3rio Anual"));
    table.Add(Identifier(1002, "Balancete Mensal", "   "));
    struct Case {
        int32_t code;
        const char* defaultName;
        const char* middle;
        const char* suffix;
        const char* base;
    };
    for (const Case& c : {
             Case{1001, "", "", "", "RelatorioAnual"},
             Case{1001, "ignorado", " Filial 2 ", "_2024", "RelatorioAnualFilial22024"},
             Case{1002, " Balancete ", "", "_2025_05", "Balancete202505"},
             Case{3, "x", "", "", "GRF"},
             Case{9999, "  ", "meio", "_2025", ""},
             Case{9999, "Guia de FGTS", "", "_2025_05_31", "GuiadeFGTS20250531"},
         }) {
        EXPECT_EQ(table.StoredFileBase(c.code, c.defaultName, c.middle, c.suffix), c.base)
            << c.code << " " << c.defaultName;
    }
}

// Accented letters become their plain ones, so "Ação" gives "Acao"; separators, dots, blanks,
// underscores and control characters disappear. A text with no letter or digit leaves an empty
// name, which callers must expect.
TEST(FileNameText, KeepsPlainLettersAndDigitsOnly) {
    struct Case {
        const char* text;
        const char* name;
    };
    for (const Case& c :
         {Case{"Guia de FGTS", "GuiadeFGTS"}, Case{"  Relat\xF3rio Anual ", "RelatorioAnual"},
          Case{"A\xE7\xE3o/\\:*?<>|\"x", "Acaox"}, Case{"..\\..\\etc", "etc"},
          Case{"tab\there\r\n", "tabhere"}, Case{"\x80\x99\xA9", ""}, Case{"2025_05", "202505"}}) {
        EXPECT_EQ(FileNameText(c.text), c.name) << c.text;
    }
}

TEST_F(IdentifierTable, SortModesOrderAsTheirKeys) {
    table.Clear();
    auto a = Identifier(1010, "beta");
    a.Departamento = 2;
    a.Periodicidade = 1;
    a.AssuntoId = 7;
    a.AssuntoDescricao = "Zeta";
    auto b = Identifier(999, "Alfa");
    b.Departamento = 3;
    b.Periodicidade = 0;
    b.AssuntoId = 12;
    b.AssuntoDescricao = "eta";
    table.Add(a);
    table.Add(b);
    // Sorts and reads the first entry in one step, so each expectation below depends only on its
    // own mode.
    const auto firstId = [&](int mode) {
        table.SetSortMode(mode);
        return table.Entry(0).Id;
    };
    // Codes compare as numbers; as text, "1010" would come before "999".
    EXPECT_EQ(firstId(Table::kById), 999);
    EXPECT_EQ(firstId(Table::kByDescricao), 999);
    EXPECT_EQ(firstId(Table::kByPeriodicidade), 999);
    EXPECT_EQ(firstId(Table::kByDepartamento), 1010);
    // Subject 7 comes before 12, again by number and not by text.
    EXPECT_EQ(firstId(Table::kByAssuntoId), 1010);
    // Upper and lower case count the same: "eta" comes before "Zeta", although a plain byte
    // comparison would put the capital first.
    EXPECT_EQ(firstId(Table::kByAssuntoDescricao), 999);
}

TEST_F(IdentifierTable, AnOldOrAbsentServerIsRefusedWithAMessage) {
    // Must be declared before the scoped port, which refers to it and is therefore destroyed
    // first.
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    EXPECT_FALSE(table.OpenChecked(true));
    // Comparing the whole list also shows that the user gets exactly one message.
    EXPECT_EQ(messages.KindsAndTexts(),
              std::vector<std::string>{
                  "I:Vers\xE3o do Servidor de Dados n\xE3o permite esta funcionalidade."});
    EXPECT_EQ(table.EntryNumber(), 0);
}

}  // namespace
}  // namespace kovra

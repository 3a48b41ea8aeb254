// Stored-file records: keys, names on the server, the data text and the
// table's layout per company.
#include <gtest/gtest.h>

#include "dataclient/tcd.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "filestore/store_record.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"

namespace kovra {
namespace {

using Store = tBlocoRegQdArquivosDiversosStore;

// Checks how a stored-file record turns into its key, its file name on the server and its data
// text, how that text is read back, and how a company number selects table and folder. Most tests
// start from the record built here and change a few fields. The round trips write with
// StoreDataText and read with ReadStoreDataText into another record. The current-company source is
// shared by all blocks in the process, so a test that sets it has to clear it again.
tRegQdArquivosDiversosStore MayReport() {
    tRegQdArquivosDiversosStore r;
    r.ArquivoId = 3;
    r.ReferenciaAux = "abc";
    r.RefAno = 2020;
    r.RefMes = 5;
    r.DataPostagem = DateTimeFromParts(2020, 6, 3, 14, 25, 1, 123);
    r.Extensao = ".pdf";
    return r;
}

TEST(StoredFileKey, IsIdentifierReferencesAndPostingStamp) {
    const auto r = MayReport();
    // Missing parts are written as zeros to keep eight digits, so May 2020 without a day is
    // "20200500". The posting stamp has seventeen digits, from year to millisecond.
    EXPECT_EQ(ReferenceDigits(r), "20200500");
    EXPECT_EQ(PostingStamp(r), "20200603142501123");
    EXPECT_EQ(RecordKey(r, true), "3_ABC_20200500_20200603142501123");
    // Without the stamp the key keeps its last underscore, so it is an exact prefix of the full
    // key. The reference text is put in capitals in both forms.
    EXPECT_EQ(RecordKey(r, false), "3_ABC_20200500_");
    EXPECT_EQ(StoredFileName(r), "3_ABC_20200500_20200603142501123.pdf");
}

TEST(StoredFileKey, ExtensionGivesExactlyOneDot) {
    struct Case {
        const char* extension;
        const char* suffix;
    };
    // Spaces around the extension are trimmed, a missing dot is added, and a blank extension adds
    // nothing, not even a dot. Inner dots, as in ".tar.gz", are kept.
    for (const Case& c : {Case{".pdf", ".pdf"}, Case{"pdf", ".pdf"}, Case{"  .xlsx ", ".xlsx"},
                          Case{"", ""}, Case{"   ", ""}, Case{".tar.gz", ".tar.gz"}}) {
        auto r = MayReport();
        r.Extensao = c.extension;
        EXPECT_EQ(StoredFileName(r), RecordKey(r, true) + c.suffix) << c.extension;
    }
}

TEST(StoredFileKey, HostileTextsNeverLeaveTheCompanyFolder) {
    auto r = MayReport();
    r.ReferenciaAux = "..\\..\\0002\\x/y:z*?\"<>|\t";
    r.Extensao = ".\\..\\evil";
    const std::string name = StoredFileName(r);
    EXPECT_EQ(name.find_first_of("\\/:*?\"<>|\t"), std::string::npos) << name;
    // Each forbidden character becomes one underscore: the seven after "Z" plus the key's own
    // separator make eight. The dots stay, but without separators they cannot lead to another
    // folder.
    EXPECT_EQ(name, "3_.._.._0002_X_Y_Z________20200500_20200603142501123._.._evil");

    TCD client;
    Store store(&client);
    store.SetCompany(7);
    EXPECT_EQ(store.ServerFileName(r, true), "ARQUIVOSDIVERSOS\\0007\\" + name);
}

TEST(StoredFileKey, ReferenceTextShowsThePresentParts) {
    struct Case {
        int year, month, day;
        const char* text;
    };
    // A day of zero leaves month and year, and a month of zero as well leaves the year alone.
    for (const Case& c : {Case{2020, 5, 3, "03/05/2020"}, Case{2020, 5, 0, "05/2020"},
                          Case{2024, 0, 0, "2024"}, Case{0, 0, 0, ""}}) {
        tQdArqDivStoreCampos r;
        r.RefAno = static_cast<int16_t>(c.year);
        r.RefMes = static_cast<uint8_t>(c.month);
        r.RefDia = static_cast<uint8_t>(c.day);
        EXPECT_EQ(ReferenceText(r), c.text);
    }
}

TEST(StoredFileLayout, CompanyNamesTableFileAndFolder) {
    // The table name carries the plain company number, while file and folder paths pad it to four
    // digits: "EP7" beside "0007".
    EXPECT_EQ(Store::TableNameFor(7), "QDARQUIVOSDIVERSOSSTORE_EP7");
    EXPECT_EQ(Store::TableNameFor(1234), "QDARQUIVOSDIVERSOSSTORE_EP1234");
    EXPECT_EQ(Store::TableFileFor(7), "BREDAS\\0007\\DadudizErquivosDiversosStore.Dat");
    EXPECT_EQ(Store::ContentFolderFor(7), "ARQUIVOSDIVERSOS\\0007");
}

TEST(StoredFileLayout, CompanyFallsBackToTheCurrentOne) {
    TCD client;
    Store store(&client);
    EXPECT_EQ(store.Company(), 0);
    // The source is static and applies to blocks that already exist. A company set on the block
    // itself takes precedence over it.
    Store::SetCurrentCompanySource([] { return 12; });
    EXPECT_EQ(store.Company(), 12);
    store.SetCompany(3);
    EXPECT_EQ(store.Company(), 3);
    // Left in place, the source would go on answering 12 in later tests of the same process.
    Store::SetCurrentCompanySource(nullptr);
}

TEST(StoredFileDataText, EveryFieldSurvivesWritingAndReading) {
    auto r = MayReport();
    r.Departamento = 1;
    r.Grupo = 1;
    r.Descricao = "Guia de FGTS";
    r.DescricaoAux = "Filial Centro";
    r.RefDia = 31;
    r.UsuarioId = 5;
    r.UsuarioNome = "Jo\xE3o";
    r.AssuntoId = 1000;
    r.AssuntoDescricao = "Folha de Pagamento";
    r.DataAnuncio = DateTimeFromParts(2020, 6, 3, 14, 26);
    r.UsuarioAnuncio = 5;
    r.Observacoes = "Linha um\r\n  Linha dois";
    r.HistoricoDownload.Ensure().AddDownload("12345678901", "Maria", 44000.25);
    const std::string text = StoreDataText(r);
    EXPECT_TRUE(
        text.starts_with("ARQUIVOIDF=\"3\",\"1\",\"1\",\"Guia de FGTS\",\"Filial "
                         "Centro\",\"2020\",\"5\",\"31\",\"abc\",\""));
    // "%m%j" separates the sections of the data text, while a line break inside the observations
    // is written as "$m$j", so the two cannot be confused on reading.
    EXPECT_NE(text.find("%m%jHISTDOWNLOAD=\"12345678901\",\"Maria\","), std::string::npos);
    EXPECT_TRUE(text.ends_with("%m%jPOSTOBS=Linha um$m$j  Linha dois"));

    tQdArqDivStoreCampos read;
    ReadStoreDataText(text, read);
    // Writing the read record again and comparing texts covers every written field without listing
    // each one.
    EXPECT_EQ(StoreDataText(read), text);
    EXPECT_EQ(read.Observacoes, "Linha um\r\n  Linha dois");
    // The posting time goes through text, so it is compared as a stamp, down to the millisecond,
    // and not as a raw floating-point number.
    EXPECT_EQ(PostingStamp(read), PostingStamp(r));
    ASSERT_TRUE(read.HistoricoDownload);
    EXPECT_EQ(read.HistoricoDownload->Count(), 1);
    // History nodes are counted from 1.
    EXPECT_EQ(read.HistoricoDownload->NodeAt(1)->Nome, "Maria");
}

// A replaced content has a name of its own, written only when there is one;
// read from the server, it still names one file inside the company's folder.
TEST(StoredFileDataText, ReplacedContentNameTravelsAndStaysOneFile) {
    auto r = MayReport();
    EXPECT_EQ(StoreDataText(r).find("ARQUIVOCONTEUDO"), std::string::npos);
    r.ArquivoConteudo = "3_ABC_20200500_20200603142501123_20210101000000000.xlsx";
    const std::string text = StoreDataText(r);
    EXPECT_NE(text.find("%m%jARQUIVOCONTEUDO=" + r.ArquivoConteudo + "%m%jPOSTOBS="),
              std::string::npos);
    tQdArqDivStoreCampos read;
    ReadStoreDataText(text, read);
    EXPECT_EQ(read.ArquivoConteudo, r.ArquivoConteudo);
    // When there is a content name, it replaces the file name built from key and extension. The
    // record key does not depend on it.
    EXPECT_EQ(StoredFileName(read), r.ArquivoConteudo);
    EXPECT_EQ(RecordKey(read, true), RecordKey(r, true));

    struct Case {
        const char* stored;
        const char* name;
    };
    // Separators and colons become underscores. A name that is blank or just ".." falls back to
    // the one built from key and extension.
    for (const Case& c : {Case{"..\\..\\x.pdf", ".._.._x.pdf"}, Case{"a/b:c", "a_b_c"},
                          Case{"..", "3_ABC_20200500_20200603142501123.pdf"},
                          Case{"  ", "3_ABC_20200500_20200603142501123.pdf"}}) {
        tQdArqDivStoreCampos hostile;
        // The text is put together by hand so that the hostile name arrives through the reader, as
        // it would from the server. The posting date must be the real one, because the fallback
        // name contains its stamp.
        ReadStoreDataText(
            "ARQUIVOIDF=\"3\",\"0\",\"0\",\"x\",\"\",\"2020\",\"5\",\"0\",\"abc\",\"" +
                RealText(r.DataPostagem) + "\",\"0\",\"\",\".pdf\"%m%jARQUIVOCONTEUDO=" + c.stored,
            hostile);
        EXPECT_EQ(StoredFileName(hostile), c.name) << c.stored;
    }
}

TEST(StoredFileDataText, ObservationLineBreaksOfEveryFormAreKept) {
    // Whichever form was typed, reading gives \r\n back.
    for (const char* typed : {"um\r\ndois", "um\ndois", "um\rdois"}) {
        tQdArqDivStoreCampos r;
        r.Observacoes = typed;
        tQdArqDivStoreCampos read;
        ReadStoreDataText(StoreDataText(r), read);
        EXPECT_EQ(read.Observacoes, "um\r\ndois") << typed;
    }
}

TEST(StoredFileDataText, QuotesAreLostAndShortLinesReadAsZero) {
    tQdArqDivStoreCampos r;
    r.Descricao = "Guia \"urgente\"";
    tQdArqDivStoreCampos read;
    ReadStoreDataText(StoreDataText(r), read);
    // Quotes enclose the fields of the data line, so those inside a caption are dropped on
    // writing.
    EXPECT_EQ(read.Descricao, "Guia urgente");

    // The record is filled first to show that reading starts afresh: content and history are
    // cleared, fields after the fourth become zero or empty, and the unknown section "OUTRA" is
    // passed over.
    read.Conteudo = "bytes";
    read.HistoricoDownload.Ensure().AddDownload("1", "x", 1);
    ReadStoreDataText("ARQUIVOIDF=\"1001\",\"2\",\"0\",\"DAS\"%m%jOUTRA=coisa", read);
    EXPECT_EQ(read.ArquivoId, 1001);
    EXPECT_EQ(read.Departamento, 2);
    EXPECT_EQ(read.Descricao, "DAS");
    EXPECT_EQ(read.RefAno, 0);
    EXPECT_EQ(read.DataPostagem, 0);
    EXPECT_EQ(read.UsuarioNome, "");
    EXPECT_EQ(read.UsuarioAnuncio, 0);
    EXPECT_EQ(read.Observacoes, "");
    EXPECT_FALSE(read.Conteudo);
    EXPECT_FALSE(read.HistoricoDownload);
}

TEST(StoredFileDataText, TextsAreCutToTheirCapacity) {
    const std::string longText(200, 'y');
    tQdArqDivStoreCampos r;
    r.Descricao = longText;
    r.ReferenciaAux = longText;
    r.UsuarioNome = longText;
    r.DescricaoAux = longText;
    tQdArqDivStoreCampos read;
    ReadStoreDataText(StoreDataText(r), read);
    // The limits differ by field: caption and reference keep 100 characters, the user name 40, and
    // the auxiliary caption still holds all 200.
    EXPECT_EQ(read.Descricao.size(), 100u);
    EXPECT_EQ(read.ReferenciaAux.size(), 100u);
    EXPECT_EQ(read.UsuarioNome.size(), 40u);
    EXPECT_EQ(read.DescricaoAux.size(), 200u);
}

TEST(StoredFileBlock, RecordsKeepTheirOwnFieldsThroughSortsAndCopies) {
    TCD client;
    Store store(&client);
    for (const char* caption : {"Gama", "Alfa", "Beta"}) {
        auto r = MayReport();
        r.Descricao = caption;
        r.Observacoes = std::string("obs ") + caption;
        r.HistoricoDownload.Ensure().AddDownload("12345678901", caption, 1);
        store.Add(r);
    }
    ASSERT_EQ(store.Count(), 3);
    // Added as Gama, Alfa, Beta, the records already stand in caption order, without a sort mode
    // having been set.
    EXPECT_EQ(store.Entry(0).Descricao, "Alfa");
    // All three records share identifier 3, so sorting by it and back tests that observations and
    // history stay with their own caption.
    store.SetSortMode(Store::kByArquivoId);
    store.SetSortMode(Store::kByDescricao);
    Store copy(&client);
    store.CopyTo(copy);
    // Clearing the source before reading the copy shows that the copy does not depend on the
    // source's records.
    store.Clear();
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Entry(2).Observacoes, "obs Gama");
    EXPECT_EQ(copy.Entry(2).HistoricoDownload->NodeAt(1)->Nome, "Gama");
    auto changed = copy.Entry(0);
    changed.Descricao = "Zulu";
    // Replace answers the position after sorting: "Zulu" moves from 0 to 2 and "Beta" takes the
    // first place.
    EXPECT_EQ(copy.Replace(0, changed), 2);
    EXPECT_EQ(copy.Entry(2).Descricao, "Zulu");
    EXPECT_EQ(copy.Entry(0).Descricao, "Beta");
}

}  // namespace
}  // namespace kovra

// The demo office's file store: file identifiers beyond the built-in ones and
// documents filed in the libraries of a few companies, with their contents.
#include "dataserver/store/block_table.h"
#include "dataserver/store/demo_office.h"
#include "dataserver/store/office_files.h"
#include "foundation/comma_list.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra::server::demo {

namespace {

// Code never enters the record text: it becomes the table key, and IdentifierText writes the other
// fields in the order declared here. A new field therefore needs its place in both.
struct Identifier {
    int Code;
    const char* Caption;
    int Periodicity;  // 0 monthly, 1 yearly, 2 daily, 3 once
    int Department;
    bool OnePerPeriod;
    const char* ShortName;
    int Group;
    int Subject;
    const char* SubjectText;
    const char* Message;
};

// A document points here through its Identifier number, but not each one does: identifier 1, used
// by a document of company 1, has no row in this table. Accented letters are written as single
// cp1252 bytes.
const Identifier kIdentifiers[] = {
    {1000, "Folha de Pagamento", 0, 1, false, "FolhaPagamento", 0, 1000, "Folha de Pagamento",
     "Segue a folha de pagamento do per\xED"
     "odo.\r\nFavor conferir e aprovar."},
    {1001, "DAS - Simples Nacional", 0, 2, true, "DAS", 1, 1001, "Apura\xE7\xE3o de Impostos",
     "Guia DAS dispon\xEDvel na biblioteca."},
    {1002, "Balancete Mensal", 0, 3, false, "Balancete", 0, 0, "", ""},
    {1003, "Recibo de F\xE9rias", 2, 1, false, "ReciboFerias", 0, 0, "", ""},
    {1004, "Balan\xE7o Patrimonial", 1, 3, true, "BalancoPatrimonial", 0, 1002, "Balan\xE7o Anual",
     ""},
};

// Company picks the table and folder, and Identifier, AuxReference, the three date parts and
// Posted make up the key, so changing one of those renames the stored document. Poster must be a
// number found in Users(), since DocumentText looks its name up.
struct Document {
    int Company;
    int Identifier;
    int Department;
    int Group;
    const char* Caption;
    const char* AuxCaption;
    int Year, Month, Day;
    const char* AuxReference;
    double Posted;
    int Poster;
    const char* Observations;
};

// A Day of 0 marks a document that belongs to a whole month, and Month and Day both 0 one that
// belongs to a whole year. A literal such as "Exerc\xED" is cut before "cio" because c is a hex
// digit and would otherwise be read as part of the escape.
std::vector<Document> Documents() {
    return {
        {1, 1000, 1, 0, "Folha de Pagamento", "Mensalistas", 2025, 5, 0, "", At(2025, 6, 2, 9, 10),
         1,
         "Folha conferida pelo departamento pessoal.\r\nSem horas extras no per\xED"
         "odo."},
        {1, 1, 1, 1, "Guia de INSS", "", 2025, 5, 0, "", At(2025, 6, 5, 14, 30, 12, 345), 4, ""},
        {2, 1001, 2, 1, "DAS - Simples Nacional", "", 2025, 5, 0, "", At(2025, 6, 3, 10, 15), 2,
         "Vencimento em 20/06/2025."},
        {2, 1002, 3, 0, "Balancete Mensal", "Abril", 2025, 4, 0, "prov", At(2025, 5, 20, 16, 45), 5,
         ""},
        {5, 1004, 3, 0, "Balan\xE7o Patrimonial",
         "Exerc\xED"
         "cio 2024",
         2024, 0, 0, "", At(2025, 3, 28, 11, 0), 5, "Assinado pelo contador respons\xE1vel."},
    };
}

// The values are positional, so their order is the record format. Line breaks in the message
// become the marks %m%j.
std::string IdentifierText(const Identifier& i) {
    return QuotedList("", {i.Caption, std::to_string(i.Periodicity), std::to_string(i.Department),
                           i.OnePerPeriod ? "S" : "N", i.ShortName, std::to_string(i.Group),
                           std::to_string(i.Subject), i.SubjectText,
                           ReplaceText(i.Message, "\r\n", "%m%j", false, true)});
}

// The result is two parts joined by %m%j: the ARQUIVOIDF list and the POSTOBS text. Breaks inside
// the observations become $m$j instead, which keeps them distinct from the mark that separates the
// two parts.
std::string DocumentText(const Document& d) {
    const auto& poster = UserByNumber(d.Poster);
    // The DAS was announced to the company under its identifier's subject.
    bool announced = d.Identifier == 1001;
    // The last four values describe the announcement. For the DAS posted at 10:15 they are 1001,
    // the subject text, a time of 10:16 (1.0 / 1440 of a day is one minute) and the poster's
    // number; for other documents they are 0, an empty text, 0 and 0.
    std::vector<std::string> values = {std::to_string(d.Identifier),
                                       std::to_string(d.Department),
                                       std::to_string(d.Group),
                                       d.Caption,
                                       d.AuxCaption,
                                       std::to_string(d.Year),
                                       std::to_string(d.Month),
                                       std::to_string(d.Day),
                                       d.AuxReference,
                                       RealText(d.Posted),
                                       std::to_string(d.Poster),
                                       poster.Name,
                                       ".pdf",
                                       announced ? "1001" : "0",
                                       announced ? "Apura\xE7\xE3o de Impostos" : "",
                                       RealText(announced ? d.Posted + 1.0 / 1440 : 0),
                                       announced ? std::to_string(d.Poster) : "0"};
    return QuotedList("ARQUIVOIDF", values) + "%m%j" +
           "POSTOBS=" + ReplaceText(d.Observations, "\r\n", "$m$j", false, true);
}

// The key is the code in ten digits, so 1001 is stored under 0000001001.
void WriteIdentifiers(const std::filesystem::path& root) {
    auto table = OpenTable(root, "QDARQUIVOSDIVERSOSIDF", "DadudizeArquivosDiversosIdf.Dat");
    for (const auto& identifier : kIdentifiers) {
        table->Insert(Digits(identifier.Code, 10), IdentifierText(identifier), IdMode::Unique, 0);
    }
}

// The table is opened anew for each document and released at the end of its turn, so the two
// documents of company 1 go into the same table one after the other.
void WriteDocuments(const std::filesystem::path& root) {
    for (const auto& d : Documents()) {
        auto folder = Digits(d.Company, 4);
        auto table = OpenTable(root, "QDARQUIVOSDIVERSOSSTORE_EP" + std::to_string(d.Company),
                               "BREDAS\\" + folder + "\\DadudizErquivosDiversosStore.Dat");
        // The parts are identifier, upper-case auxiliary reference, reference date and posting
        // stamp. The Balancete of company 2 gives 1002_PROV_20250400_20250520164500000; with an
        // empty reference two underscores stand side by side.
        auto key = std::to_string(d.Identifier) + "_" + UpperText(d.AuxReference) + "_" +
                   Digits(d.Year, 4) + Digits(d.Month, 2) + Digits(d.Day, 2) + "_" +
                   PostingDigits(d.Posted);
        table->Insert(key, DocumentText(d), IdMode::Unique, 0);
        const auto& company = CompanyByCode(d.Company);
        // The PDF takes the record's key as its name, which ties the file to its table entry. Both
        // must be built from the same key.
        WriteOfficeFile(
            root, "ARQUIVOSDIVERSOS\\" + folder + "\\" + key + ".pdf",
            DemoPdf({company.Name, std::string("CNPJ ") + CnpjOf(company), d.Caption,
                     "Refer\xEAncia " + std::to_string(d.Month) + "/" + std::to_string(d.Year)}));
    }
}

}  // namespace

// The key of the DAS filed for company 2, which a demo message links to.
std::string LinkedDocumentKey() {
    // This literal has to equal the key WriteDocuments builds for that document. Changing the
    // document's reference, date or posting time means changing it here too, or the link finds
    // nothing.
    return "1001__20250500_20250603101500000";
}

void WriteFileStore(const std::filesystem::path& root) {
    WriteIdentifiers(root);
    WriteDocuments(root);
}

}  // namespace kovra::server::demo

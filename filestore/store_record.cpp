/*
 * Turns a stored-file record into its data text and back, and derives the reference, posting
 * stamp, key and content file name from the same fields. StoreDataText writes the lines and joins
 * them with the line escape; ReadStoreDataText splits at that escape and lets a reader dispatch
 * each line by its name. Both directions share the line names below and the order of the seventeen
 * positions, so a change on one side needs the same change on the other. The key is built from the
 * reference digits and the stamp, and the file name from the key unless a replaced content brings
 * its own.
 */
#include "filestore/store_record.h"

#include "dataclient/cfg_arquivos.h"
#include "filestore/line_breaks.h"
#include "foundation/comma_list.h"
#include "foundation/date_time.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

constexpr std::string_view kFieldsLine = "ARQUIVOIDF";
constexpr std::string_view kObservationsLine = "POSTOBS";
constexpr std::string_view kContentLine = "ARQUIVOCONTEUDO";

std::string Digits(int width, double value) {
    return ZeroPadNumber(width, 0, value);
}

std::string Cut(std::string text, std::size_t capacity) {
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

// Takes an unsigned char because accented letters lie above 0x7F; as a signed char they could be
// negative and fall under the control-character test.
bool FitsInFileName(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return false;
    return std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string OneFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (!FitsInFileName(static_cast<unsigned char>(c))) c = '_';
    }
    return out;
}

// Positions count from 1 and must follow the order in which StoreDataText lists its values.
void ReadFieldsLine(std::string_view value, tQdArqDivStoreCampos& r) {
    const auto v = SplitFields(value, ',', false, true);
    const auto number = [&](int n) { return IntFromText(ListItem(v, n)); };
    const auto text = [&](int n) { return Trim(ListItem(v, n)); };
    r.ArquivoId = number(1);
    r.Departamento = static_cast<int16_t>(number(2));
    r.Grupo = static_cast<int16_t>(number(3));
    r.Descricao = Cut(text(4), tQdArqDivStoreCampos::kDescricaoCapacity);
    r.DescricaoAux = text(5);
    r.RefAno = static_cast<int16_t>(number(6));
    r.RefMes = static_cast<uint8_t>(number(7));
    r.RefDia = static_cast<uint8_t>(number(8));
    r.ReferenciaAux = Cut(text(9), tQdArqDivStoreCampos::kReferenciaAuxCapacity);
    r.DataPostagem = RealFromText(ListItem(v, 10));
    r.UsuarioId = number(11);
    r.UsuarioNome = Cut(text(12), tQdArqDivStoreCampos::kUsuarioNomeCapacity);
    r.Extensao = text(13);
    r.AssuntoId = number(14);
    r.AssuntoDescricao = text(15);
    r.DataAnuncio = RealFromText(ListItem(v, 16));
    r.UsuarioAnuncio = number(17);
}

// The lines of a data text, read as name=value lines.
class StoreTextReader : public tCfgArquivos {
  public:
    explicit StoreTextReader(tQdArqDivStoreCampos& record) : tCfgArquivos(""), record_(record) {}

  protected:
    // A line whose name matches no branch is passed over. Download lines add up, one entry each,
    // while for the other names the last line wins.
    void HandleLine(const std::string& name, const std::string& value,
                    const std::string&) override {
        if (name == kFieldsLine) {
            ReadFieldsLine(value, record_);
        } else if (name == kContentLine) {
            record_.ArquivoConteudo = Trim(value);
        } else if (name == kObservationsLine) {
            record_.Observacoes = UnescapeLineBreaks(value, kObservationsLineEscape);
        } else if (name == tMovListaQdArqDivStoreHistDownLoad::kLineName) {
            // The history is created by the first download line, so a text without one leaves the
            // record with no history.
            record_.HistoricoDownload.Ensure().FromLine(value);
        }
    }

  private:
    // Filled in place, so the record must outlive the reader.
    tQdArqDivStoreCampos& record_;
};

// Keeps empty pieces: an empty text gives one empty line, and a text ending in the escape gives an
// empty last line.
std::vector<std::string> SplitAtEscape(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(kLineEscape, start);
        lines.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return lines;
        start = at + kLineEscape.size();
    }
}

}  // namespace

OwnedHistory::OwnedHistory(const OwnedHistory& other) {
    *this = other;
}

// The copy is built aside and moved in last, so an exception while copying leaves the present
// history as it was.
OwnedHistory& OwnedHistory::operator=(const OwnedHistory& other) {
    if (this == &other) return *this;
    if (!other.list_) {
        list_.reset();
        return *this;
    }
    auto copy = std::make_unique<tMovListaQdArqDivStoreHistDownLoad>();
    copy->SetSortMode(other.list_->SortMode());
    other.list_->CopyTo(*copy);
    list_ = std::move(copy);
    return *this;
}

tMovListaQdArqDivStoreHistDownLoad& OwnedHistory::Ensure() {
    if (!list_) list_ = std::make_unique<tMovListaQdArqDivStoreHistDownLoad>();
    return *list_;
}

// June 2025 without a day gives "20250600".
std::string ReferenceDigits(const tQdArqDivStoreCampos& r) {
    return Digits(4, r.RefAno) + Digits(2, r.RefMes) + Digits(2, r.RefDia);
}

std::string ReferenceText(const tQdArqDivStoreCampos& r) {
    std::string text;
    if (r.RefDia != 0) text += Digits(2, r.RefDia) + "/";
    if (r.RefMes != 0) text += Digits(2, r.RefMes) + "/";
    if (r.RefAno != 0) text += Digits(4, r.RefAno);
    // Day 5 and month 6 without a year leave "05/06/" here, which becomes "05/06".
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// Always the same width per part, so 2 June 2025 at 09:30:15.250 gives "20250602093015250".
std::string PostingStamp(const tQdArqDivStoreCampos& r) {
    const DateTimeParts p = PartsOfDateTime(r.DataPostagem);
    return Digits(4, p.Year) + Digits(2, p.Month) + Digits(2, p.Day) + Digits(2, p.Hour) +
           Digits(2, p.Minute) + Digits(2, p.Second) + Digits(3, p.Millisecond);
}

// Identifier 3 with " filial " for June 2025 gives "3_FILIAL_20250600_". The last underscore stays
// without the stamp, which makes the short form a prefix of the full key.
std::string RecordKey(const tQdArqDivStoreCampos& r, bool withStamp) {
    std::string key = std::to_string(r.ArquivoId) + "_" + UpperText(Trim(r.ReferenciaAux)) + "_" +
                      ReferenceDigits(r) + "_";
    if (withStamp) key += PostingStamp(r);
    return key;
}

std::string StoredFileName(const tQdArqDivStoreCampos& r) {
    const std::string content = Trim(r.ArquivoConteudo);
    // A name that is empty or made only of dots, such as "..", cannot name a file, so the name
    // then comes from the key.
    if (content.find_first_not_of('.') != std::string::npos) return OneFileName(content);
    std::string name = RecordKey(r, true);
    const std::string extension = Trim(r.Extensao);
    if (!extension.empty()) {
        // An extension typed as "pdf" gets its dot here; ".pdf" is appended as it is.
        if (extension.find('.') == std::string::npos) name += ".";
        name += extension;
    }
    return OneFileName(name);
}

std::string StoreDataText(const tQdArqDivStoreCampos& r) {
    std::string text = QuotedList(
        kFieldsLine,
        {std::to_string(r.ArquivoId), std::to_string(r.Departamento), std::to_string(r.Grupo),
         Trim(r.Descricao), Trim(r.DescricaoAux), std::to_string(r.RefAno),
         std::to_string(r.RefMes), std::to_string(r.RefDia), Trim(r.ReferenciaAux),
         RealText(r.DataPostagem), std::to_string(r.UsuarioId), Trim(r.UsuarioNome),
         Trim(r.Extensao), std::to_string(r.AssuntoId), Trim(r.AssuntoDescricao),
         RealText(r.DataAnuncio), std::to_string(r.UsuarioAnuncio)});
    if (r.HistoricoDownload) {
        for (const std::string& line : r.HistoricoDownload->ToLines())
            text += std::string(kLineEscape) + line;
    }
    if (!IsBlank(r.ArquivoConteudo)) {
        text += std::string(kLineEscape) + std::string(kContentLine) + "=" +
                EscapeLineBreaks(Trim(r.ArquivoConteudo), kObservationsLineEscape);
    }
    // The observations use a different escape from the one that joins the lines; with the same
    // one, SplitAtEscape would cut them apart at their own line breaks.
    text += std::string(kLineEscape) + std::string(kObservationsLine) + "=" +
            EscapeLineBreaks(r.Observacoes, kObservationsLineEscape);
    return text;
}

void ReadStoreDataText(std::string_view text, tQdArqDivStoreCampos& record) {
    // Clearing first keeps values of an earlier read from surviving where the text lacks a line;
    // it also drops the history and the content bytes. Only this base part is assigned, so Handle,
    // Id and Key of a full record stay.
    record = tQdArqDivStoreCampos{};
    StoreTextReader reader(record);
    reader.Lines = SplitAtEscape(text);
    reader.Parse();
}

}  // namespace kovra

// The generator's announcement of a stored file: the subject and identifier
// it names, the checks of its reference period, and the text posted.
#include <cstring>
#include <vector>

#include "dataclient/record_header.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "foundation/file_store_codes.h"
#include "foundation/text_rules.h"
#include "masterdata/raw_fields.h"
#include "messaging/kovra_gerador_conversa.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

namespace {

constexpr const char* kNoDay = "Dia de Refer\xEAncia n\xE3o Informado.";
constexpr const char* kNoMonth = "M\xEAs de Refer\xEAncia n\xE3o Informado.";
constexpr const char* kNoYear = "Ano de Refer\xEAncia n\xE3o Informado.";
constexpr const char* kDefaultMessage = "Novo Arquivo Postado !";
constexpr std::string_view kLineBreak = "\r\n";

// Leaves a table the context opened for one look-up.
class Leave {
  public:
    explicit Leave(tBlocoRegClienteBC& table) : table_(table) {}
    ~Leave() {
        try {
            table_.Close();
        } catch (...) {
        }
    }
    Leave(const Leave&) = delete;
    Leave& operator=(const Leave&) = delete;

  private:
    tBlocoRegClienteBC& table_;
};

// The loaded subjects, searched without changing the block's order (a
// caller's table may be on show in that order).
std::optional<tRegKovraAssunto> LoadedSubject(const tBlocoRegKovraAssunto& subjects, int32_t code) {
    for (int32_t i = 0; i < subjects.Count(); ++i) {
        tRegKovraAssunto subject = subjects.Entry(i);
        if (subject.Code == code) return subject;
    }
    return std::nullopt;
}

std::optional<tRegKovraAssunto> ServerSubject(tBlocoRegKovraAssunto& subjects, int32_t code) {
    using Table = tBlocoRegKovraAssunto;
    std::vector<char> record(static_cast<size_t>(Table::kRecordSize), '\0');
    record_header::SetId(record.data(), code);
    if (!subjects.ReadById(record.data())) return std::nullopt;
    tRegKovraAssunto subject;
    subject.Handle = record_header::Handle(record.data());
    subject.Code = code;
    subject.Key = std::string(record_header::Key(record.data()));
    subject.Text = raw::TextAt(record.data(), Table::kTextAt, tRegKovraAssunto::kTextCapacity);
    subject.Periodicity = raw::Int16At(record.data(), Table::kPeriodicityAt);
    subject.Department = raw::Int16At(record.data(), Table::kDepartmentAt);
    return subject;
}

// A raw identifier record for one read; its fields object is released with it.
class IdentifierRecord {
  public:
    explicit IdentifierRecord(tBlocoRegQdArquivosDiversosIdf& table)
        : table_(table), bytes_(static_cast<size_t>(table.RecordSize()), '\0') {}
    ~IdentifierRecord() { table_.OnRemoving(bytes_.data()); }
    IdentifierRecord(const IdentifierRecord&) = delete;
    IdentifierRecord& operator=(const IdentifierRecord&) = delete;

    char* Bytes() { return bytes_.data(); }
    const tQdArqDivIdfCampos* Fields() const {
        const tQdArqDivIdfCampos* fields = nullptr;
        std::memcpy(&fields, bytes_.data() + tBlocoRegQdArquivosDiversosIdf::kFieldsAt,
                    sizeof fields);
        return fields;
    }

  private:
    tBlocoRegQdArquivosDiversosIdf& table_;
    std::vector<char> bytes_;
};

std::optional<tRegQdArquivosDiversosIdf> ServerIdentifier(tBlocoRegQdArquivosDiversosIdf& table,
                                                          int32_t code) {
    IdentifierRecord record(table);
    record_header::SetId(record.Bytes(), code);
    if (!table.ReadById(record.Bytes())) return std::nullopt;
    tRegQdArquivosDiversosIdf identifier;
    if (record.Fields() != nullptr) static_cast<tQdArqDivIdfCampos&>(identifier) = *record.Fields();
    identifier.Handle = record_header::Handle(record.Bytes());
    identifier.Id = code;
    identifier.Key = std::string(record_header::Key(record.Bytes()));
    return identifier;
}

}  // namespace

// A table of the caller is read from the server when it is open; the
// built-in subjects and identifiers live only in loaded blocks, so a code the
// server lacks is looked for there too. The context's own tables are loaded
// for the post and left again.
std::optional<tRegKovraAssunto> tKovraGeradorConversa::ReadSubject(int32_t code) {
    if (subjects_ == ownSubjects_.get()) {
        Leave leave(*subjects_);
        subjects_->OpenAndLoad();
    } else if (subjects_->EntryNumber() > 0) {
        if (auto subject = ServerSubject(*subjects_, code)) return subject;
    }
    return LoadedSubject(*subjects_, code);
}

std::optional<tRegQdArquivosDiversosIdf> tKovraGeradorConversa::ReadIdentifier(int32_t code) {
    if (identifiers_ == ownIdentifiers_.get()) {
        Leave leave(*identifiers_);
        identifiers_->OpenChecked(true);
    } else if (identifiers_->EntryNumber() > 0) {
        if (auto identifier = ServerIdentifier(*identifiers_, code)) return identifier;
    }
    return identifiers_->FindId(code);
}

bool tKovraGeradorConversa::PostStoredFile(const tRegQdArquivosDiversosStore& record,
                                           std::string& error) {
    error.clear();
    if (record.AssuntoId <= 0 || OfficeUserNumber(user_) == 0 || !user_.IsLoggedIn()) return false;
    workSubject_ = ReadSubject(record.AssuntoId);
    if (!workSubject_) {
        error = "Identificador da Mensagem Kovra (" + std::to_string(record.AssuntoId) +
                ") n\xE3o encontrado.";
        return false;
    }
    error = StoredFilePeriodError(record, workSubject_->Periodicity);
    if (!error.empty()) return false;
    tRegKovraConversa templ =
        Template(*workSubject_, record.RefDia, record.RefMes, record.RefAno, "");
    templ.Department = record.Departamento;
    const auto identifier = ReadIdentifier(record.ArquivoId);
    workIdentifier_ =
        identifier ? std::make_unique<tRegQdArquivosDiversosIdf>(*identifier) : nullptr;
    const std::string text =
        StoredFileAnnouncement(record, identifier ? identifier->Mensagem : std::string());
    return Post(templ, kStoredFileLeadingIcon, kStoredFileTrailingIcon, text, record.Key, error);
}

std::string StoredFilePeriodError(const tQdArqDivStoreCampos& record, int32_t periodicity) {
    if (UsesDay(periodicity) && record.RefDia == 0) return kNoDay;
    if (UsesMonth(periodicity) && record.RefMes == 0) return kNoMonth;
    if (UsesYear(periodicity) && record.RefAno == 0) return kNoYear;
    return {};
}

std::string StoredFileAnnouncement(const tQdArqDivStoreCampos& record,
                                   std::string_view identifierMessage) {
    std::string text = Trim(record.Descricao);
    if (!IsBlank(record.DescricaoAux)) text += "; " + Trim(record.DescricaoAux);
    text += "; Referencia (" + PeriodText(record.RefAno, record.RefMes, record.RefDia) + ")";
    text += "; Departamento (" + tIDsArqDivDepto::Instance().TextOf(record.Departamento) + ")";
    const std::string note = Trim(record.Observacoes);
    if (!note.empty()) {
        text += kLineBreak;
        if (!std::string_view(record.Observacoes).starts_with(kLineBreak)) text += kLineBreak;
        text += note;
    }
    text += "\r\n\r\n";
    text +=
        IsBlank(identifierMessage) ? std::string(kDefaultMessage) : std::string(identifierMessage);
    return text;
}

}  // namespace kovra

/*
 * Locates one company's stored-file table and content files on the data server and moves content
 * bytes between memory and those files. The company number decides the table name, the table file
 * and the content folder. OpenChecked fixes the table for the company of that moment, while
 * content paths are worked out anew in each call, so a change of company calls for another
 * OpenChecked. Upload and Download put checks, a progress window and an error text around
 * UploadContent and DownloadContent. The overrides at the end give the base table its record text
 * and its sort keys.
 */
#include "filestore/qd_arquivos_diversos_store.h"

#include "dataclient/tcd.h"
#include "filestore/transfer_window.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

using Self = tBlocoRegQdArquivosDiversosStore;

namespace {

// A function-local static exists from its first use, so the source can be installed at any point
// of start-up. All tables share this one source.
std::function<int32_t()>& CurrentCompanySource() {
    static std::function<int32_t()> source;
    return source;
}

// Padding to one width makes text order agree with number order: unpadded, "10" would sort before
// "9".
std::string Right(double value, int width) {
    return PadNumber(width, 0, value);
}

}  // namespace

// The table name starts empty because the company may not be known yet; OpenChecked sets it.
Self::tBlocoRegQdArquivosDiversosStore(TCD* client) : FieldsRecordTable(std::string(), client) {
    SetSortMode(kByDescricao);
    SetBlockSize(kStoreBlockSize);
}

// Only a positive number counts as set, so SetCompany(0) makes the table follow the client's
// selection again.
int32_t Self::Company() const {
    if (company_ > 0) return company_;
    const auto& source = CurrentCompanySource();
    return source ? source() : 0;
}

void Self::SetCurrentCompanySource(std::function<int32_t()> source) {
    CurrentCompanySource() = std::move(source);
}

// The number is not padded here, unlike in the folders: company 7 gives
// "QDARQUIVOSDIVERSOSSTORE_EP7".
std::string Self::TableNameFor(int32_t company) {
    return std::string(kTablePrefix) + std::to_string(company);
}

// Company 7 gives "BREDAS\0007\DadudizErquivosDiversosStore.Dat".
std::string Self::TableFileFor(int32_t company) {
    return std::string(kTableFolder) + "\\" + ZeroPadNumber(4, 0, company) + "\\" +
           std::string(kTableFile);
}

std::string Self::ContentFolderFor(int32_t company) {
    return std::string(kContentRoot) + "\\" + ZeroPadNumber(4, 0, company);
}

std::string Self::ServerFileName(const tQdArqDivStoreCampos& record, bool withFolder) const {
    const std::string name = StoredFileName(record);
    return withFolder ? ContentFolder() + "\\" + name : name;
}

bool Self::OpenChecked(bool load, ProgressIndicator* progress) {
    // The version is tested before the table name is touched, so a refusal leaves the table as it
    // was.
    if (Client().ServerVersion() < kMinimumServerVersion) {
        ShowInformation("Vers\xE3o do Servidor de Dados n\xE3o permite esta funcionalidade.");
        return false;
    }
    SetTableName(TableNameFor(Company()));
    return Open(TableFileFor(Company()), load, false, 0, false, progress, true, false);
}

void Self::EnsureFolders() {
    // The root comes first because the company folder lies inside it.
    Client().CreateFolder(kContentRoot);
    Client().CreateFolder(ContentFolder());
}

bool Self::UploadContent(const tRegQdArquivosDiversosStore& record, const std::string* bytes,
                         ProgressIndicator* progress) {
    // Bytes handed in win over the record's own content. The pointer refers into the record, so
    // nothing is copied.
    if (bytes == nullptr && record.Conteudo) bytes = &*record.Conteudo;
    if (bytes == nullptr) return false;
    // Asking for the folders before each write means the first upload of a new company needs no
    // preparation.
    EnsureFolders();
    return Client().WriteStreamToFile(ServerFileName(record, true), *bytes, progress);
}

bool Self::DownloadContent(tRegQdArquivosDiversosStore& record, std::string* buffer,
                           ProgressIndicator* progress) {
    if (buffer == nullptr && record.Conteudo) buffer = &*record.Conteudo;
    if (buffer == nullptr) return false;
    return Client().ReadFileToStream(ServerFileName(record, true), *buffer, progress);
}

bool Self::Upload(const tRegQdArquivosDiversosStore& record, const std::string* bytes,
                  std::string& error, ProgressIndicator* progress) {
    error.clear();
    // Stricter than UploadContent: missing bytes are not replaced by the record's content, and
    // empty ones are refused.
    if (bytes == nullptr || bytes->empty()) {
        error =
            "Arquivo inv\xE1lido ou sem conte\xFA"
            "do.";
        return false;
    }
    const std::string path = ServerFileName(record, true);
    // Declared outside the branch so that the window lives until the transfer has ended. A
    // caller's own progress is used as it is, without a window.
    std::unique_ptr<ProgressIndicator> window;
    if (progress == nullptr) {
        window = OpenTransferWindow("Carga do Arquivo para o Servidor",
                                    {"Nome do Arquivo Destino no Servidor : " + path,
                                     "Carregando " + std::to_string(bytes->size()) + " bytes"});
        progress = window.get();
    }
    if (!UploadContent(record, bytes, progress)) error = "Falha ao Gravar : " + path;
    return error.empty();
}

bool Self::Download(tRegQdArquivosDiversosStore& record, std::string* buffer, std::string& error,
                    ProgressIndicator* progress) {
    error.clear();
    // Tested here because DownloadContent would otherwise fall back to the record's content.
    if (buffer == nullptr) {
        error = "ERRO !";
        return false;
    }
    const std::string path = ServerFileName(record, true);
    // Asking first lets the user tell a missing file from a failed transfer.
    if (!Client().ServerFileExists(path)) {
        error = "Arquivo fonte (" + path + ") n\xE3o existe no servidor.";
        return false;
    }
    std::unique_ptr<ProgressIndicator> window;
    if (progress == nullptr) {
        window = OpenTransferWindow("Download", {"Nome do Arquivo Fonte no Servidor : " + path});
        progress = window.get();
    }
    if (!DownloadContent(record, buffer, progress)) error = "Falha ao Carregar : " + path;
    return error.empty();
}

void Self::FieldsFromText(const std::string& text, tQdArqDivStoreCampos& fields) const {
    ReadStoreDataText(text, fields);
}

std::string Self::FieldsToText(const tQdArqDivStoreCampos& fields) const {
    return StoreDataText(fields);
}

// The key depends on the sort mode in force, not on the id. Numbers are padded so that
// Departamento 3 comes before 12, and the parts after the first order records that share it. An
// unknown mode gives every record the same empty key.
std::string Self::KeyOf(int32_t, const tQdArqDivStoreCampos& r) const {
    const std::string reference = ReferenceDigits(r);
    const std::string caption = UpperText(r.Descricao);
    switch (SortMode()) {
        case kByArquivoId:
            return Right(r.ArquivoId, 10);
        case kByDescricao:
            return caption + reference;
        case kByDescricaoAux:
            return UpperText(r.DescricaoAux) + reference;
        case kByDepartamento:
            return Right(r.Departamento, 2) + reference + caption;
        case kByGrupo:
            return Right(r.Grupo, 2) + reference + caption;
        case kByReference:
            return reference + caption;
        case kByReferenciaAux:
            return UpperText(r.ReferenciaAux) + reference + caption;
        case kByPosting:
            return PostingStamp(r) + caption;
        case kByUsuarioId:
            return Right(r.UsuarioId, 10) + reference;
        case kByUsuarioNome:
            return UpperText(r.UsuarioNome) + reference;
        case kByFileName:
            return StoredFileName(r);
        default:
            return {};
    }
}

}  // namespace kovra

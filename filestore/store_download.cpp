/*
 * Fetches a stored file's bytes, has the save target choose a place and write them, and then adds
 * the download to the file's history. DownloadFile runs these steps in order and stops at the
 * first that fails or is cancelled, so the history never names a download that was not saved. The
 * work copy from WorkCopy supplies the content path, the proposed name and the history alike.
 */
#include "filestore/store_download.h"

#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

using Self = tQdArquivosDiversosStoreDownload;

namespace {

constexpr std::size_t kCpfLength = 11;

// A part of 0 is absent and leaves no gap: year 2024, month 3 and day 0 give "_2024_03".
std::string PartSuffix(int value, int width) {
    return value != 0 ? "_" + ZeroPadNumber(width, 0, value) : std::string();
}

// What of an extension read from the server may stand in a local file name.
std::string LocalExtension(std::string_view extension) {
    std::string kept;
    for (char c : Trim(extension)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') continue;
        kept.push_back(c);
    }
    return kept;
}

}  // namespace

// Only references and a pointer are kept, so the store, the identifiers, the target and the user
// must outlive this object.
Self::tQdArquivosDiversosStoreDownload(tBlocoRegQdArquivosDiversosStore& store,
                                       const tBlocoRegQdArquivosDiversosIdf& identifiers,
                                       SaveTarget& target, const tArqDivUsuarioAtual* user)
    : store_(store), identifiers_(identifiers), target_(target), user_(user) {}

std::string Self::ProposedName(const tRegQdArquivosDiversosStore& record) const {
    const std::string suffix =
        PartSuffix(record.RefAno, 4) + PartSuffix(record.RefMes, 2) + PartSuffix(record.RefDia, 2);
    std::string name = identifiers_.StoredFileBase(record.ArquivoId, record.Descricao,
                                                   record.DescricaoAux, suffix);
    const std::string extension = LocalExtension(record.Extensao);
    if (!extension.empty()) {
        // "pdf" gets a dot in front, while ".pdf" is appended as it is.
        if (extension.find('.') == std::string::npos) name += ".";
        name += extension;
    }
    // This also catches an empty name; FolderSaveTarget takes the empty result as a cancelled
    // choice.
    if (name.find_first_not_of('.') == std::string::npos) return {};
    return name;
}

bool Self::WorkCopy(const tRegQdArquivosDiversosStore& record, tRegQdArquivosDiversosStore& work) {
    // With no open table there is nothing to read from, so the caller's record serves as it is.
    if (store_.EntryNumber() == 0) {
        work = record;
        return true;
    }
    // The handle is enough to read the record. Starting from the server's present history keeps
    // entries made since the caller's list was loaded.
    work.Handle = record.Handle;
    if (store_.ReadValue(work)) return true;
    ShowError(store_.Status.Message);
    return false;
}

bool Self::DownloadFile(tRegQdArquivosDiversosStore* record, bool& recorded) {
    recorded = false;
    if (record == nullptr) return false;
    tRegQdArquivosDiversosStore work;
    if (!WorkCopy(*record, work)) return false;
    std::string bytes;
    std::string error;
    // The bytes are fetched before a place is chosen, so a failed transfer neither asks the user
    // anything nor touches a local file.
    if (!store_.Download(work, &bytes, error)) {
        ShowError("Download do Arquivo :\r\rErro n\xE3o esperado :\r\r" + error);
        return false;
    }
    const auto file = target_.Choose(ProposedName(work));
    if (!file) return false;
    if (!target_.Write(*file, bytes)) {
        ShowError("Erro gravando arquivo destino (" + TextFromLocalPath(*file) + ").");
        return false;
    }
    // The file is already saved here, so a history entry that fails leaves recorded false but the
    // result true.
    if (store_.EntryNumber() > 0) recorded = Record(work, *record);
    target_.Saved(*file);
    return true;
}

// Only an office user with a CPF and a number leaves a trace.
bool Self::Record(tRegQdArquivosDiversosStore& work, tRegQdArquivosDiversosStore& record) {
    if (user_ == nullptr || Trim(user_->Cpf).size() != kCpfLength || user_->Number <= 0) {
        return false;
    }
    work.HistoricoDownload.Ensure().AddDownload(Trim(user_->Cpf), user_->Name);
    if (!store_.WriteValue(work, false)) {
        ShowError(store_.Status.Message);
        return false;
    }
    // The caller's record changes only after the server has accepted the write.
    record = work;
    return true;
}

}  // namespace kovra

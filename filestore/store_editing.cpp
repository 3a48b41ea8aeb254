/*
 * Posts, changes, replaces, deletes and announces stored files while keeping the server's record,
 * its content file and the list in memory in step. Each operation first requires a known user, and
 * those that take edited fields validate them before the first write. The order of the server
 * calls decides what a failure leaves behind: a replacement uploads under a new name before the
 * record points to it, and a deletion removes the content before the record. Failures are shown to
 * the user and returned as false, but a server exception during an upload passes on to the caller.
 */
#include "filestore/store_editing.h"

#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "filestore/store_validation.h"
#include "foundation/date_time.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "foundation/user_gate.h"

namespace kovra {

namespace {

constexpr const char* kUploadFailure =
    "Carga do Arquivo para o Servidor :\r\rErro n\xE3o esperado :\r\r";

// Absent and empty content count alike here; ChangeUploadStoredFile tells the two apart itself.
bool HasContent(const tRegQdArquivosDiversosStore& record) {
    return record.Conteudo && !record.Conteudo->empty();
}

// The server's explanation of a refused write, or a plain failure text.
void ShowRefusal(const tBlocoRegQdArquivosDiversosStore& store) {
    if (!store.Status.Message.empty()) ShowError(store.Status.Message);
}

// Every change of the library is made by the office user at the keyboard.
bool HasUser(const StoreEditing& editing) {
    return RequireLoggedUser(editing.User != nullptr && editing.User->Number > 0);
}

// Needs an Announcer, which the callers check. The date and user are set only in memory and only
// on success, so the caller has to write the record afterwards.
void Announce(const StoreEditing& editing, tRegQdArquivosDiversosStore& record) {
    std::string error;
    if (editing.Announcer->PostStoredFile(record, error)) {
        record.DataAnuncio = NowDateTime();
        record.UsuarioAnuncio = editing.User != nullptr ? editing.User->Number : 0;
    } else {
        ShowError("Gerador de An\xFAncios Kovra :\r\r" + error);
    }
}

// The record as the block keeps it: content never stays in the list.
tRegQdArquivosDiversosStore WithoutContent(const tRegQdArquivosDiversosStore& record) {
    tRegQdArquivosDiversosStore copy = record;
    copy.Conteudo.reset();
    return copy;
}

void StoreLocally(tBlocoRegQdArquivosDiversosStore& store,
                  const tRegQdArquivosDiversosStore& record) {
    // A negative position means the list lacks the handle. Replacing a known one keeps the same
    // record from appearing twice.
    const int32_t at = store.PositionOfHandle(record.Handle);
    if (at >= 0) {
        store.Replace(at, WithoutContent(record));
    } else {
        store.Add(WithoutContent(record));
    }
}

// Removes what a failed upload left of a content file, while the connection
// still allows; the error of the upload is the one the user needs to see.
void RemovePartialContent(tBlocoRegQdArquivosDiversosStore& store, const std::string& path) {
    if (!store.Client().IsActive()) return;
    try {
        store.Client().DeleteServerFile(path);
    } catch (const EServidorDadosError&) {
    }
}

// The server writes a content file in place, so a failed upload would leave
// part of it under the record's name, later downloaded as if whole; it is
// removed then, when no other content shares its name (ownName).
bool UploadContentOrRemove(tBlocoRegQdArquivosDiversosStore& store,
                           const tRegQdArquivosDiversosStore& record, bool ownName,
                           ProgressIndicator* progress) {
    // The record must hold content, since it is dereferenced below. A failure arrives either as
    // false with an error text, which is shown here, or as an exception, which goes on to the
    // caller after the clean-up.
    const std::string path = store.ServerFileName(record, true);
    std::string error;
    try {
        if (store.Upload(record, &*record.Conteudo, error, progress)) return true;
    } catch (const EServidorDadosError&) {
        if (ownName) RemovePartialContent(store, path);
        throw;
    }
    if (ownName) RemovePartialContent(store, path);
    ShowError(kUploadFailure + error);
    return false;
}

// The key followed by the stamp of the replacement, and the new extension.
std::string ReplacedContentName(const tRegQdArquivosDiversosStore& record) {
    // A throwaway record carries the present time into PostingStamp, because the real record must
    // keep its first posting date.
    tQdArqDivStoreCampos replacement;
    replacement.DataPostagem = NowDateTime();
    std::string name = RecordKey(record, true) + "_" + PostingStamp(replacement);
    const std::string extension = Trim(record.Extensao);
    if (!extension.empty()) {
        if (extension.find('.') == std::string::npos) name += ".";
        name += extension;
    }
    return name;
}

}  // namespace

bool PostStoredFile(const StoreEditing& editing, tRegQdArquivosDiversosStore& record) {
    if (!HasUser(editing)) return false;
    // Tested apart from the other rules, so missing content is reported alone, before any
    // validation.
    if (!HasContent(record)) {
        ShowError("Arquivo n\xE3o Carregado.");
        return false;
    }
    const std::string messages = ValidateStoredFile(record, true, editing);
    if (!messages.empty()) {
        ShowError(messages);
        return false;
    }
    tBlocoRegQdArquivosDiversosStore& store = editing.Store;
    if (!store.InsertValue(record, 2)) {
        ShowRefusal(store);
        return false;
    }
    // Reading back by handle proves that the server has the record before anything is announced or
    // uploaded. The copy serves no other purpose.
    tRegQdArquivosDiversosStore inserted;
    inserted.Handle = record.Handle;
    if (!store.ReadValue(inserted)) {
        ShowError(
            "Finaliza\xE7\xE3o da Inclus\xE3o : Erro n\xE3o Esperado : Registro Inclu\xED"
            "do n\xE3o encontrado.");
        return false;
    }
    if (editing.Announcer != nullptr && record.AssuntoId > 0) {
        Announce(editing, record);
        // The record went in without its announcement date, so it is written a second time. A
        // refusal is shown but does not stop the posting, as the record already exists.
        if (!store.WriteValue(WithoutContent(record), false)) ShowRefusal(store);
    }
    // The list takes the record before the upload because the server already holds it. If the
    // upload then fails, the result is false while the record stays in both places.
    StoreLocally(store, record);
    const bool uploaded = UploadContentOrRemove(store, record, true, editing.Progress);
    // The bytes are released whether or not the upload succeeded, so another attempt needs the
    // file loaded again.
    record.Conteudo.reset();
    return uploaded;
}

bool ChangeStoredFile(const StoreEditing& editing, tRegQdArquivosDiversosStore& record) {
    if (!HasUser(editing)) return false;
    const std::string messages = ValidateStoredFile(record, false, editing);
    if (!messages.empty()) {
        ShowError(messages);
        return false;
    }
    // Only the fields change here; the content file is neither read nor written.
    if (!editing.Store.WriteValue(WithoutContent(record), true)) {
        ShowRefusal(editing.Store);
        return false;
    }
    return true;
}

bool ChangeUploadStoredFile(const StoreEditing& editing, tRegQdArquivosDiversosStore& record) {
    if (!HasUser(editing)) return false;
    tBlocoRegQdArquivosDiversosStore& store = editing.Store;
    // No content at all means that no file was picked and ends here. Content that is present but
    // empty is reported together with the validation messages below.
    if (!record.Conteudo) {
        ShowInformation("Arquivo para Upload n\xE3o Definido.");
        return false;
    }
    std::string messages = HasContent(record) ? "" : "Novo Arquivo n\xE3o Carregado.\r";
    messages += ValidateStoredFile(record, false, editing);
    if (!messages.empty()) {
        ShowError(messages);
        return false;
    }
    // The caller's record may hold edited fields, so the path of the old content is taken from the
    // server's record. It has to be read before the write below replaces it.
    tRegQdArquivosDiversosStore previous;
    previous.Handle = record.Handle;
    if (!store.ReadValue(previous)) {
        ShowRefusal(store);
        return false;
    }
    const std::string previousPath = store.ServerFileName(previous, true);
    // The key (and the links to it in messages) stays; the new content gets a
    // name of its own, so that the previous content stays whole until the
    // record names the new one.
    record.Key = previous.Key;
    record.DataPostagem = previous.DataPostagem;
    if (editing.User != nullptr) {
        record.UsuarioId = editing.User->Number;
        // Cut to the capacity of the field, as the user's name may be longer.
        record.UsuarioNome =
            editing.User->Name.substr(0, tQdArqDivStoreCampos::kUsuarioNomeCapacity);
    }
    // Key has to be restored before this line, because the new name begins with it.
    record.ArquivoConteudo = ReplacedContentName(record);
    const std::string newPath = store.ServerFileName(record, true);
    // If both stamps come out equal, the two paths are one file. It must then not be removed as a
    // leftover, and the same test guards both deletions below.
    if (!UploadContentOrRemove(store, record, newPath != previousPath, editing.Progress)) {
        return false;
    }
    if (!store.WriteValue(WithoutContent(record), true)) {
        ShowRefusal(store);
        // The server's record still names the previous content, so the new file belongs to nothing
        // and is taken away again.
        if (newPath != previousPath) store.Client().DeleteServerFile(newPath);
        return false;
    }
    record.Conteudo.reset();
    // The old content goes only once the record names the new one. A failure here merely leaves a
    // spare file, so the user is informed and the result stays true.
    if (newPath != previousPath && !store.Client().DeleteServerFile(previousPath)) {
        ShowInformation("N\xE3o foi poss\xEDvel excluir o arquivo anterior (" + previousPath +
                        ").");
    }
    return true;
}

bool DeleteStoredFile(const StoreEditing& editing, const tRegQdArquivosDiversosStore& record) {
    if (!HasUser(editing)) return false;
    if (!AskWithCare('C',
                     "Confirma Exclus\xE3o ?\r\rO Arquivo postado ser\xE1 exclu\xED"
                     "do no servidor.",
                     false, true)) {
        return false;
    }
    tBlocoRegQdArquivosDiversosStore& store = editing.Store;
    const std::string path = store.ServerFileName(record, true);
    // A failed deletion counts only if the file is still there, so a record whose content is
    // already gone can be deleted too.
    if (!store.Client().DeleteServerFile(path) && store.Client().ServerFileExists(path)) {
        ShowInformation("N\xE3o foi poss\xEDvel excluir o arquivo (" + path + ") no servidor.");
        return false;
    }
    // The record goes last: had the content resisted deletion, the record would still be listed
    // and the user could try again.
    return store.Delete(record.Handle, true, true);
}

bool GenerateAnnouncement(const StoreEditing& editing, tRegQdArquivosDiversosStore& record) {
    if (!HasUser(editing)) return false;
    if (editing.Announcer == nullptr) return false;
    // Announcements are posted under a subject, so a record without one is refused before the user
    // is asked anything.
    if (record.AssuntoId <= 0) {
        ShowError("Identificador do Assunto n\xE3o Informado.");
        return false;
    }
    // A date of 0 means not announced yet. Otherwise the user sees when and by whom it was done
    // and must agree to a second posting.
    if (record.DataAnuncio != 0 &&
        !AskConfirmation("An\xFAncio j\xE1 postado em " + DateText(false, record.DataAnuncio) +
                         "  " + TimeText(true, record.DataAnuncio) + ", pelo Usu\xE1rio " +
                         std::to_string(record.UsuarioAnuncio) + ".\r\rConfirma nova postagem ?")) {
        return false;
    }
    Announce(editing, record);
    if (!editing.Store.WriteValue(WithoutContent(record), true)) {
        ShowRefusal(editing.Store);
        return false;
    }
    return true;
}

}  // namespace kovra

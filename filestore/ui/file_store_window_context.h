#pragma once
// What the file store's windows work with besides a company's library: the
// data client, the identifiers (loaded by the host), the office user at the
// keyboard (history and poster), the conversation generator that announces
// postings, the subjects, whether this workstation is the office's, and the
// save step of downloads. The host owns every object referred to here.

#include <QWidget>
#include <functional>
#include <memory>

#include "filestore/save_target.h"
#include "filestore/store_context.h"

namespace kovra {

class TCD;

struct FileStoreWindowContext {
    FileStoreWindowContext(TCD& client, tBlocoRegQdArquivosDiversosIdf& identifiers,
                           const tArqDivUsuarioAtual* user = nullptr)
        : Client(client), Identifiers(identifiers), User(user) {}

    TCD& Client;
    tBlocoRegQdArquivosDiversosIdf& Identifiers;
    // The office user at the keyboard; none: downloads are not recorded and
    // postings carry no poster.
    const tArqDivUsuarioAtual* User = nullptr;
    // The conversation generator; none: postings are not announced.
    AnnouncementPoster* Announcer = nullptr;
    // None: the subject field is not offered and not checked.
    SubjectFinder Subjects;
    // The installation marks the workstation as the office's: the library
    // offers posting, changing and deleting.
    bool OfficeWorkstation = false;
    // The save step of a download; none: the save dialog (QtSaveTarget).
    std::function<std::unique_ptr<SaveTarget>(QWidget* parent)> SaveTargets;

    std::unique_ptr<SaveTarget> NewSaveTarget(QWidget* parent) const;
    StoreEditing Editing(tBlocoRegQdArquivosDiversosStore& store) const;
};

}  // namespace kovra

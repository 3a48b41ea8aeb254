/*
 * Builds, from what the context holds, the helpers that downloads and edits ask for.
 */
#include "filestore/ui/file_store_window_context.h"

#include "filestore/ui/qt_save_target.h"

namespace kovra {

std::unique_ptr<SaveTarget> FileStoreWindowContext::NewSaveTarget(QWidget* parent) const {
    // An installed factory takes precedence over the dialog; the caller owns the new target.
    if (SaveTargets) return SaveTargets(parent);
    return std::make_unique<QtSaveTarget>(parent);
}

StoreEditing FileStoreWindowContext::Editing(tBlocoRegQdArquivosDiversosStore& store) const {
    return StoreEditing{store, Identifiers, Subjects, User, Announcer, nullptr};
}

}  // namespace kovra

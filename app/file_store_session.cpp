/*
 * Opens the identifier and subject tables and, once both are open, builds the announcement
 * generator and the window context on top of them. The context refers to objects held by the
 * session, so the session has to outlive the windows that use it. The SubjectChoice hook also
 * captures the session, and the destructor clears it.
 */
#include "app/file_store_session.h"

#include "app/kovra_program.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "filestore/ui/subject_choice.h"
#include "foundation/file_store_codes.h"
#include "messaging/ui/subject_windows.h"

namespace kovra {

FileStoreSession::FileStoreSession(KovraProgram& program)
    : identifiers_(&program.Client()), subjects_(&program.Client()) {
    identifiersOpen_ = identifiers_.OpenChecked(true);
    // Leaving early keeps context_ empty, which Ready reports as false; the two flags tell the
    // destructor which tables to close.
    if (!identifiersOpen_) return;
    subjectsOpen_ = subjects_.OpenAndLoad();
    if (!subjectsOpen_) return;
    tKovraUsuarioLogado& user = program.User();
    office_ = {OfficeUserNumber(user), "", user.User.Name};
    generator_.emplace(program.Sections(), user, tBlocoRegKovraConversasCtb::kAnnouncements,
                       &subjects_, &identifiers_);
    context_.emplace(program.Client(), identifiers_, &office_);
    context_->Announcer = &*generator_;
    context_->OfficeWorkstation = program.Client().Installation().OfficeWorkstation;
    context_->Subjects = [this](int32_t code) -> std::optional<tArqDivAssunto> {
        const auto found = subjects_.FindCode(code);
        if (!found) return std::nullopt;
        return tArqDivAssunto{found->Text, found->Department, found->Periodicity};
    };
    SubjectChoice() = [this](int16_t department, int32_t code, QWidget* parent) {
        tBlocoRegKovraAssunto offered(&subjects_.Client());
        // Department 0 gives an empty mask and bypasses DepartmentBit; another department gives
        // the mask with its own bit.
        const auto departments =
            static_cast<uint16_t>(department == 0 ? 0 : DepartmentBit(department));
        FilterByDepartments(subjects_, departments, offered);
        return ChooseSubject(offered, code, parent).Code;
    };
}

FileStoreSession::~FileStoreSession() {
    // Users go before what they use: the hook captures this object, the context points at the
    // generator, and the generator at the tables.
    SubjectChoice() = nullptr;
    context_.reset();
    generator_.reset();
    if (!identifiers_.Client().IsActive()) return;
    // Destructors are noexcept by default, so a server error escaping from here would end the
    // program.
    try {
        if (subjectsOpen_) subjects_.Close();
        if (identifiersOpen_) identifiers_.Close();
    } catch (const EServidorDadosError&) {
        // Shown by the data client; the window's work stands.
    }
}

}  // namespace kovra

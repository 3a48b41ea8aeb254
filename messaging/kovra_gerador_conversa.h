#pragma once
// tKovraGeradorConversa: the conversation generator. It posts a message into
// the conversation of a subject, a company and a reference period of one
// section, creating that conversation first when there is none yet; the file
// store uses it to announce a stored file with a link that downloads it.
//
// Who writes: the logged-in user given to the context is the author of the
// conversations it creates and of the messages it posts, and his office user
// number is the current office user that a post for a stored file requires.
//
// Tables: every post opens the section's conversation table and lock table,
// and the conversation's message table, and closes them before it returns, so
// a context holds no open table between posts. It opens entries of its own on
// the data server rather than the sections object's tables, which a sections
// window may hold open and loaded at the same time. The subjects and
// identifiers tables may be given by the caller (read from the server when
// open, else from their loaded records); without them the context keeps its
// own and loads them for each post for a stored file.
//
// Thread rules: UI thread, like the data client.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "filestore/store_context.h"
#include "filestore/store_record.h"
#include "messaging/kovra_assunto.h"
#include "messaging/kovra_conversa.h"
#include "messaging/kovra_conversa_lock.h"
#include "messaging/kovra_conversas_ctb.h"

namespace kovra {

class tBlocoRegKovraMensagemIndividual;
class tKovraMensagemIndividual;
class tBlocoRegQdArquivosDiversosIdf;
class tKovraUsuarioLogado;
struct tRegQdArquivosDiversosIdf;

class tKovraGeradorConversa : public AnnouncementPoster {
  public:
    // Servers before this version cannot take generated conversations.
    static constexpr double kGenerationVersion = 20210221;
    static constexpr int32_t kStoredFileLeadingIcon = 229;
    static constexpr int32_t kStoredFileTrailingIcon = 8;

    // section: the table name of the section that receives the conversations;
    // subjects and identifiers may be null (the context then keeps its own).
    tKovraGeradorConversa(tBlocoRegKovraConversasCtb& sections, const tKovraUsuarioLogado& user,
                          std::string_view section = tBlocoRegKovraConversasCtb::kAnnouncements,
                          tBlocoRegKovraAssunto* subjects = nullptr,
                          tBlocoRegQdArquivosDiversosIdf* identifiers = nullptr);
    ~tKovraGeradorConversa() override;
    tKovraGeradorConversa(const tKovraGeradorConversa&) = delete;
    tKovraGeradorConversa& operator=(const tKovraGeradorConversa&) = delete;

    // A conversation of the subject for this user and his current company,
    // created now, with the parts of the period the subject's periodicity
    // uses, and its key in the target section.
    tRegKovraConversa Template(const tRegKovraAssunto& subject, int day, int month, int year,
                               std::string_view complement) const;

    // Posts into the template's conversation (found by its partial key, or
    // created from the template). False with the reason in error (empty when
    // the step names none).
    bool Post(const tRegKovraConversa& templ, int32_t leadingIcon, int32_t trailingIcon,
              std::string_view text, std::string_view fileLink, std::string& error);

    // Announces a stored file under its subject; false with the error lines.
    bool PostStoredFile(const tRegQdArquivosDiversosStore& record, std::string& error) override;

    // The conversation found or created by the last post (cleared when it
    // could be neither), and the number the server gave the last message.
    const tRegKovraConversa& WorkConversation() const { return work_; }
    int32_t PostedNumber() const { return postedNumber_; }
    const std::optional<tRegKovraAssunto>& WorkSubject() const { return workSubject_; }
    const tRegQdArquivosDiversosIdf* WorkIdentifier() const { return workIdentifier_.get(); }
    const std::string& SectionTable() const { return sectionTable_; }

  private:
    bool FindOrCreate(tBlocoRegKovraConversa& table, const tRegKovraConversa& templ);
    bool InsertInto(tBlocoRegKovraConversa& table, tBlocoRegKovraConversaLock& locks,
                    tKovraMensagemIndividual& message, std::string& error);
    std::optional<tRegKovraAssunto> ReadSubject(int32_t code);
    std::optional<tRegQdArquivosDiversosIdf> ReadIdentifier(int32_t code);

    tBlocoRegKovraConversasCtb& sections_;
    const tKovraUsuarioLogado& user_;
    std::string sectionTable_;
    std::unique_ptr<tBlocoRegKovraAssunto> ownSubjects_;
    std::unique_ptr<tBlocoRegQdArquivosDiversosIdf> ownIdentifiers_;
    tBlocoRegKovraAssunto* subjects_;
    tBlocoRegQdArquivosDiversosIdf* identifiers_;
    tRegKovraConversa work_;
    int32_t postedNumber_ = 0;
    std::optional<tRegKovraAssunto> workSubject_;
    std::unique_ptr<tRegQdArquivosDiversosIdf> workIdentifier_;
};

// The office user number of a login: the number typed, or else the one in
// the user key; 0 when there is none.
int32_t OfficeUserNumber(const tKovraUsuarioLogado& user);

// The checks of a stored file's reference period against its subject's
// periodicity: the first missing part's message, empty when none is missing.
std::string StoredFilePeriodError(const tQdArqDivStoreCampos& record, int32_t periodicity);

// The announcement of a stored file: its captions, reference, department and
// note, then the identifier's message (or the default when it is blank).
std::string StoredFileAnnouncement(const tQdArqDivStoreCampos& record,
                                   std::string_view identifierMessage);

}  // namespace kovra

#include "messaging/kovra_gerador_conversa.h"

#include <vector>

#include "dataclient/tcd.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "foundation/user_gate.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_caminhos.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

namespace {

constexpr const char* kConversationGone =
    "T\xF3pico n\xE3o localizado. Pode ter sido \"Exclu\xED"
    "do\" ou \"Arquivado\" por outro usu\xE1rio.";
constexpr const char* kConversationLocked =
    "T\xF3pico em manuten\xE7\xE3o por outro usu\xE1rio. N\xE3o pode acessado no momento.";
constexpr const char* kMessagesNotConnected = "Bloco de mensagens n\xE3o conectado.";

// Leaves a server table on every way out of a post. A failure to leave was
// shown by the data client already, and the server drops the entry with the
// connection anyway.
class TableCloser {
  public:
    explicit TableCloser(tBlocoRegClienteBC& table) : table_(table) {}
    ~TableCloser() {
        try {
            table_.Close();
        } catch (...) {
        }
    }
    TableCloser(const TableCloser&) = delete;
    TableCloser& operator=(const TableCloser&) = delete;

  private:
    tBlocoRegClienteBC& table_;
};

// The conversation table entry of a post: opened without its records.
bool OpenWithoutLoading(tBlocoRegKovraConversa& table) {
    return table.Open("", false, true, 0, true, nullptr, true, false);
}

}  // namespace

tKovraGeradorConversa::tKovraGeradorConversa(tBlocoRegKovraConversasCtb& sections,
                                             const tKovraUsuarioLogado& user,
                                             std::string_view section,
                                             tBlocoRegKovraAssunto* subjects,
                                             tBlocoRegQdArquivosDiversosIdf* identifiers)
    : sections_(sections),
      user_(user),
      sectionTable_(section),
      subjects_(subjects),
      identifiers_(identifiers) {
    const tKovraSecaoConversas* target = sections_.SectionByTable(sectionTable_);
    TCD* client = target != nullptr ? &target->Active->Client() : nullptr;
    if (subjects_ == nullptr) {
        ownSubjects_ = std::make_unique<tBlocoRegKovraAssunto>(client);
        subjects_ = ownSubjects_.get();
    }
    if (identifiers_ == nullptr) {
        ownIdentifiers_ = std::make_unique<tBlocoRegQdArquivosDiversosIdf>(client);
        identifiers_ = ownIdentifiers_.get();
    }
}

tKovraGeradorConversa::~tKovraGeradorConversa() = default;

tRegKovraConversa tKovraGeradorConversa::Template(const tRegKovraAssunto& subject, int day,
                                                  int month, int year,
                                                  std::string_view complement) const {
    tRegKovraConversa c;
    c.Author = user_.User.Key;
    c.AuthorName = user_.User.Name;
    c.Company = user_.CurrentCompany;
    c.Created = NowDateTime();
    c.SubjectCode = subject.Code;
    c.SubjectText = Trim(subject.Text);
    c.SubjectComplement = Trim(complement);
    c.Department = subject.Department;
    if (UsesYear(subject.Periodicity)) c.Year = static_cast<int16_t>(year);
    if (UsesMonth(subject.Periodicity)) c.Month = static_cast<uint8_t>(month);
    if (UsesDay(subject.Periodicity)) c.Day = static_cast<uint8_t>(day);
    const tKovraSecaoConversas* target = sections_.SectionByTable(sectionTable_);
    c.Key = ConversationKey(target != nullptr ? target->KeyPrefix : std::string(), c);
    return c;
}

bool tKovraGeradorConversa::Post(const tRegKovraConversa& templ, int32_t leadingIcon,
                                 int32_t trailingIcon, std::string_view text,
                                 std::string_view fileLink, std::string& error) {
    error.clear();
    postedNumber_ = 0;
    if (!user_.IsLoggedIn()) {
        error = kUserNotLoggedIn;
        return false;
    }
    const tKovraSecaoConversas* target = sections_.SectionByTable(sectionTable_);
    if (target == nullptr) return false;
    TCD& client = target->Active->Client();
    tBlocoRegKovraConversa table(target->Active->TableName(), target->KeyPrefix,
                                 target->Active->FileName, &client);
    tBlocoRegKovraConversaLock locks(table.TableName(), &client);

    tKovraMensagemIndividual message;
    message.Attachments.ConversationKey = templ.Key;
    message.Attachments.DataFolder = MessagingDataFolder(table.FileName);
    message.Author = user_.User.Key;
    message.When = NowDateTime();
    message.LeadingIcon = leadingIcon;
    message.TrailingIcon = trailingIcon;
    message.Text = std::string(text);
    message.FileLink = std::string(fileLink);

    if (client.ServerVersion() < kGenerationVersion) return false;
    TableCloser closeTable(table);
    TableCloser closeLocks(locks);
    if (!OpenWithoutLoading(table) || !locks.OpenLocks()) return false;
    if (!FindOrCreate(table, templ)) return false;
    return InsertInto(table, locks, message, error);
}

// Two workstations may create the same conversation at once: the second
// insertion of the key is refused with the first record's handle, negated,
// and the post goes into that conversation.
bool tKovraGeradorConversa::FindOrCreate(tBlocoRegKovraConversa& table,
                                         const tRegKovraConversa& templ) {
    std::vector<char> record(static_cast<size_t>(tBlocoRegKovraConversa::kRecordSize), '\0');
    if (table.ReadByKey(table.PartialKeyOf(templ), record.data(), true)) {
        work_ = tBlocoRegKovraConversa::FromRecord(record.data());
        return true;
    }
    work_ = templ;
    work_.Handle = 0;
    if (table.InsertConversation(work_)) return true;
    if (work_.Handle < 0) {
        work_.Handle = -work_.Handle;
        if (table.ReadConversation(work_)) return true;
    }
    work_ = {};
    return false;
}

bool tKovraGeradorConversa::InsertInto(tBlocoRegKovraConversa& table,
                                       tBlocoRegKovraConversaLock& locks,
                                       tKovraMensagemIndividual& message, std::string& error) {
    tBlocoRegKovraMensagemIndividual messages(&table.Client());
    messages.SetUserKey(user_.User.Key);
    messages.SetFolder(table.FileName);
    messages.SetConversationKey(work_.Key);
    TableCloser closeMessages(messages);
    if (!table.ReadConversation(work_)) {
        error = kConversationGone;
        return false;
    }
    if (locks.IsLocked(work_.Key)) {
        error = kConversationLocked;
        return false;
    }
    if (!messages.OpenMessages(false, false)) {
        error = kMessagesNotConnected;
        return false;
    }
    messages.LinkToConversation(table.TableName());
    message.Attachments.ConversationKey = work_.Key;
    int32_t handle = 0;
    int32_t number = 0;
    if (!messages.InsertMessage(message, handle, number)) return false;
    postedNumber_ = number;
    return true;
}

int32_t OfficeUserNumber(const tKovraUsuarioLogado& user) {
    const std::string typed = Trim(user.Number);
    if (!typed.empty()) return IntFromText(typed);
    const std::string key = Trim(user.User.Key);
    if (!key.starts_with(kUserKeyPrefix)) return 0;
    return IntFromText(std::string_view(key).substr(kUserKeyPrefix.size()));
}

}  // namespace kovra

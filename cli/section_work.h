#pragma once
// What a command needs of one section, prepared as the sections window
// prepares it when it starts: the messaging users table open and loaded with
// the logged-in user recorded in it, and the section's active table open and
// loaded with the conversations the user may not see dropped from the loaded
// list (never from the server). Every command finds its conversation here,
// so a key the user could not see in the window is not found either.
//
// Thread rules: the program's one thread.

#include <optional>
#include <string>
#include <string_view>

#include "cli/json_writer.h"
#include "cli/session.h"
#include "messaging/kovra_usuarios.h"

namespace kovra::cli {

class SectionWork {
  public:
    // archived: the section's archive instead of its active table.
    SectionWork(Session& session, std::string_view sectionTable, bool archived = false);
    ~SectionWork();
    SectionWork(const SectionWork&) = delete;
    SectionWork& operator=(const SectionWork&) = delete;

    // False after the system's message. With counts, every row also gets its
    // message and seen counts, as a section list shows them.
    bool Open(bool counts);
    // The visible conversation of this key; none after the system's message.
    std::optional<tRegKovraConversa> Find(std::string_view key);

    // "Notificações Recebidas" takes no new conversations or messages; false
    // after saying so.
    bool AcceptsNew() const;

    tKovraSecaoConversas& Section() { return section_; }
    tBlocoRegKovraConversa& Conversations() { return section_.Table(archived_); }
    tBlocoRegKovraConversaLock& Locks() { return section_.Locks(archived_); }
    bool Archived() const { return archived_; }
    tBlocoRegKovraUsuarios& Users() { return users_; }

  private:
    Session& session_;
    tKovraSecaoConversas& section_;
    bool archived_;
    tBlocoRegKovraUsuarios users_;
    bool opened_ = false;
};

// The heading of a conversation as its window shows it: the department's
// name, the subject and its complement.
std::string SubjectHeading(const tRegKovraConversa& conversation);
// The company as the conversation's window shows it; empty without a company.
std::string CompanyHeading(const tRegKovraConversa& conversation);
// "dd/mm/yyyy  hh:nn:ss"; empty for no date.
std::string DateTimeText(double when);
// ISO 8601 local time, "yyyy-mm-ddThh:nn:ss.zzz"; empty for no date.
std::string IsoDateTime(double when);
// A date-time field twice: name as DateTimeText, name + "Iso" as IsoDateTime
// (null for no date).
void WriteWhen(JsonWriter& json, std::string_view name, double when);
// "1 tópico", "2 tópicos".
std::string TopicCount(int32_t count);
// The company a command worked for, as one line: "  Empresa: N NAME".
std::string CompanyLine(const tKovraEmpresa& company);
// The same as the fields "company" and "companyName" of the open object.
void WriteCompany(JsonWriter& json, const tKovraEmpresa& company);
// A conversation as a JSON object.
void WriteTopic(JsonWriter& json, const tRegKovraConversa& conversation);

}  // namespace kovra::cli

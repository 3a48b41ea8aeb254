/*
 * Opens one message section for a command and turns its conversations into text and JSON.
 * SectionWork must be opened before Find can look anything up, and its destructor closes the
 * tables again. The free functions keep no state: the headings and lines are cp1252 text for
 * people, while the Write functions add fields to the JsonWriter they are given, with WriteTopic
 * building on WriteCompany and WriteWhen.
 */
#include "cli/section_work.h"

#include <cstdio>

#include "dataclient/server_error.h"
#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/section_loader.h"

namespace kovra::cli {

// sectionTable has to name a section the session knows, as the lookup's result is dereferenced
// straight away. The session must outlive this object, because the destructor still uses it.
SectionWork::SectionWork(Session& session, std::string_view sectionTable, bool archived)
    : session_(session),
      section_(*session.Sections().SectionByTable(sectionTable)),
      archived_(archived),
      users_(&session.Client()) {}

SectionWork::~SectionWork() {
    // Without an active client there is no connection left to close tables on.
    if (!session_.Client().IsActive()) return;
    // The data client already showed a failed close; a throw here would end
    // the program.
    try {
        if (opened_) session_.Sections().CloseSectionTable(section_, archived_);
        users_.Close();
    } catch (const EServidorDadosError&) {
    }
}

bool SectionWork::Open(bool counts) {
    const tKovraUsuarioLogado& user = session_.User();
    // Users come first; when they cannot be loaded, the section table is not touched and opened_
    // stays false, so the destructor does not try to close it.
    if (!users_.OpenAndLoad()) {
        ShowError("Tabela : Usu\xE1rios : N\xE3o Conectada.");
        return false;
    }
    users_.EnsureUser(user.User.Key, user.User.Name);
    // Set before the call, so that the destructor also closes the table after an open that failed
    // or threw part of the way.
    opened_ = true;
    if (!session_.Sections().OpenSectionTable(section_, archived_)) {
        ShowError("N\xE3o foi poss\xEDvel conectar/carregar : " + section_.Caption);
        return false;
    }
    // With counts a SectionLoader does the loading and reports the unread; without them the
    // conversations are just reduced to those visible to the user.
    if (counts) {
        SectionLoader loader(session_.Sections(), section_, archived_, user);
        loader.Load();
        loader.ReportUnread();
    } else {
        Conversations().DropInvisible(user);
    }
    return true;
}

std::optional<tRegKovraConversa> SectionWork::Find(std::string_view key) {
    // The key is trimmed so that surrounding blanks do not spoil the match. Index 0 is a valid
    // hit; a negative one means not found. The caller gets its own copy of the entry.
    const int32_t at = Conversations().FindConversation(Trim(key));
    if (at >= 0) return Conversations().Entry(at);
    // The literal is split after \xED because the "d" that follows is a hex digit and would be
    // taken into the escape.
    ShowInformation(
        "T\xF3pico n\xE3o localizado. Pode ter sido \"Exclu\xED"
        "do\" ou \"Arquivado\" por outro usu\xE1rio.");
    return std::nullopt;
}

bool SectionWork::AcceptsNew() const {
    // The notifications table is the one section refused here; the error is shown before the
    // answer is false.
    if (section_.TableName != tBlocoRegKovraConversasCtb::kNotifications) return true;
    ShowError("kovra-cli: \"" + section_.Caption + "\" takes no new conversations or messages.");
    return false;
}

std::string SubjectHeading(const tRegKovraConversa& conversation) {
    std::string text = tIDsArqDivDepto::Instance().TextOf(conversation.Department) + ";  " +
                       Trim(conversation.SubjectText);
    // A blank complement adds no separator: the heading ends as "Department;  Subject" instead of
    // with a trailing ";".
    if (!IsBlank(conversation.SubjectComplement)) {
        text += ";  " + Trim(conversation.SubjectComplement);
    }
    return text;
}

std::string CompanyHeading(const tRegKovraConversa& conversation) {
    const tKovraEmpresa& company = conversation.Company;
    // A code of zero or less means no company, and the heading is empty. Otherwise code 12 gives
    // "12;  Name", then "\r", then the identifier and display name as a second line.
    if (company.Code <= 0) return {};
    return std::to_string(company.Code) + ";  " + Trim(company.Name) + "\r" +
           Trim(company.Identifier) + "  " + TrimRight(company.DisplayName);
}

std::string DateTimeText(double when) {
    // Zero stands for no date, here and in the two functions below.
    if (when == 0) return {};
    return DateText(false, when) + "  " + TimeText(true, when);
}

std::string IsoDateTime(double when) {
    if (when == 0) return {};
    const DateTimeParts p = PartsOfDateTime(when);
    char text[32];
    // The result looks like 2024-03-05T14:07:09.045, 23 characters, so it fits the buffer. It
    // carries no time zone.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.Year, p.Month, p.Day,
                  p.Hour, p.Minute, p.Second, p.Millisecond);
    return text;
}

void WriteWhen(JsonWriter& json, std::string_view name, double when) {
    // Key leaves the writer waiting for a value, so both branches below must write one. For
    // "created" with a zero date the fields are "created":"" and "createdIso":null.
    json.Field(name, DateTimeText(when)).Key(std::string(name) + "Iso");
    if (when == 0) {
        json.Null();
    } else {
        json.String(IsoDateTime(when));
    }
}

std::string TopicCount(int32_t count) {
    // Only 1 takes the singular; 0 gives the plural.
    return std::to_string(count) + (count == 1 ? " t\xF3pico" : " t\xF3picos");
}

std::string CompanyLine(const tKovraEmpresa& company) {
    return "  Empresa: " + std::to_string(company.Code) + " " + Trim(company.Name);
}

void WriteCompany(JsonWriter& json, const tKovraEmpresa& company) {
    json.Field("company", company.Code).Field("companyName", Trim(company.Name));
}

void WriteTopic(JsonWriter& json, const tRegKovraConversa& conversation) {
    const tKovraEmpresa& company = conversation.Company;
    // The object stays open until EndObject below, so the helpers' fields land in it in the order
    // of the calls. Subject and department each go out both as a code and as text.
    json.BeginObject()
        .Field("key", conversation.Key)
        .Field("subject", conversation.SubjectCode)
        .Field("subjectText", Trim(conversation.SubjectText))
        .Field("complement", Trim(conversation.SubjectComplement))
        .Field("department", static_cast<int32_t>(conversation.Department))
        .Field("departmentName", tIDsArqDivDepto::Instance().TextOf(conversation.Department))
        .Field("period", PeriodText(conversation.Year, conversation.Month, conversation.Day));
    WriteCompany(json, company);
    json.Field("companyDisplayName", Trim(company.DisplayName))
        .Field("companyIdentifier", Trim(company.Identifier))
        .Field("author", Trim(conversation.Author))
        .Field("authorName", Trim(conversation.AuthorName))
        .Field("messages", conversation.MessageCount)
        .Field("unread", conversation.Unread());
    WriteWhen(json, "created", conversation.Created);
    WriteWhen(json, "lastMessage", conversation.LastMessage);
    json.EndObject();
}

}  // namespace kovra::cli

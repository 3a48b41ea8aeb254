// topics and new-topic: a section's list of conversations, and opening a
// conversation in it.
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/section_work.h"
#include "cli/terminal_text.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_conversa_regras.h"
#include "messaging/topic_rules.h"

namespace kovra::cli {

namespace {

// Prints the text form alone; the caller writes the JSON. The unread count and the reference
// period are left out when there is nothing to show, so a fully read conversation has just its
// message count.
void PrintTopic(Output& out, const tRegKovraConversa& row) {
    std::string counts = "  Mensagens: " + std::to_string(row.MessageCount);
    if (row.Unread() > 0) counts += "   N\xE3o Lidas: " + std::to_string(row.Unread());
    out.Line(row.Key);
    out.Line("  " + SubjectHeading(row));
    std::string about =
        "  Empresa: " + std::to_string(row.Company.Code) + " " + Trim(row.Company.Name);
    const std::string period = PeriodText(row.Year, row.Month, row.Day);
    if (!period.empty()) about += "   Referencia: " + period;
    out.Line(about);
    out.Line(counts + "   \xDAltima Atualiza\xE7\xE3o: " + DateTimeText(row.LastMessage) +
             "   Usu\xE1rio: " + Trim(row.Author) + " " + Trim(row.AuthorName));
}

}  // namespace

// The list window's filters: "Empresa Atual" and "Não Lidas".
bool PassesFilters(const Arguments& args, const tKovraUsuarioLogado& user,
                   const tRegKovraConversa& row) {
    // Each filter applies only when its option is set, and a row must pass both. With both set, a
    // conversation of the current company with 0 unread messages is dropped, as is an unread one
    // of another company.
    if (args.CurrentCompany && row.Company.Code != user.CurrentCompany.Code) return false;
    return !args.UnreadOnly || row.Unread() > 0;
}

ExitCode RunTopics(CommandContext& context) {
    SectionWork work(context.Work, SectionTable(context.Args.Words[0]));
    if (!work.Open(true)) return context.Work.FailureCode();
    // The list's default order, newest message first.
    tBlocoRegKovraConversa& rows = work.Conversations();
    rows.SetSortMode(kSortLastMessage);
    std::vector<tRegKovraConversa> shown;
    int32_t unread = 0;
    // Sorting by last message leaves the newest at the end, so the rows are collected from the
    // last index down to 0 and "shown" begins with the newest.
    for (int32_t i = rows.Count() - 1; i >= 0; --i) {
        tRegKovraConversa row = rows.Entry(i);
        if (!PassesFilters(context.Args, context.Work.User(), row)) continue;
        // Summed after the filter, so the figure matches the rows listed: shown rows with 2, 0 and
        // 1 unread give 3, and a filtered row adds nothing.
        unread += row.Unread();
        shown.push_back(std::move(row));
    }
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    // Output starts after the collecting loop because the unread total is written ahead of the
    // topics, in the JSON and in the heading alike.
    json.BeginObject()
        .Field("section", work.Section().Caption)
        .Field("unread", unread)
        .Key("topics")
        .BeginArray();
    out.Line(work.Section().Caption + " : " + TopicCount(static_cast<int32_t>(shown.size())) +
             ", " + std::to_string(unread) + (unread == 1 ? " n\xE3o lida" : " n\xE3o lidas"));
    for (const tRegKovraConversa& row : shown) {
        out.Line();
        PrintTopic(out, row);
        WriteTopic(json, row);
    }
    json.EndArray().EndObject();
    return kExitDone;
}

ExitCode RunNewTopic(CommandContext& context) {
    Session& session = context.Work;
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    if (!work.AcceptsNew()) return kExitRefused;
    // The complement is checked before the section is opened, so a text that does not fit is
    // refused without server work.
    const std::optional<std::string> complement =
        LineText(kComplementField, Trim(context.Args.Complement));
    if (!complement) return kExitRefused;
    if (!work.Open(false)) return session.FailureCode();
    // Filled with the subjects offered to the user's departments. The validation below checks the
    // request against this list, so failing to load it ends the command before anything is
    // created.
    tBlocoRegKovraAssunto offered(&session.Client());
    if (!LoadOfferedSubjects(session.Client(), session.User().Departments, offered)) {
        return session.FailureCode();
    }

    // A missing period or subject is not refused here. The default Period and subject 0 go into
    // the request, and ValidateNewTopic decides whether they are acceptable.
    const Period period = context.Args.ReferencePeriod.value_or(Period{});
    const TopicRequest request{
        context.Args.Subject.value_or(0), {period.Year, period.Month, period.Day}, *complement};
    tRegKovraConversa created;
    // CreateConversation calls back to have the new record checked. The lambda captures locals by
    // reference, so it is good only during this call, and returning false from it stops the
    // creation.
    const bool inserted = CreateConversation(
        work.Conversations(), session.User(),
        [&](tRegKovraConversa& record) {
            // Validation comes first and receives the record, and an empty text means no
            // objections. The duplicate check then compares that record with the section's
            // conversations, so it must run second.
            const std::string messages =
                ValidateNewTopic(request, offered, PartsOfDateTime(NowDateTime()), record);
            if (!messages.empty()) {
                ShowError(messages);
                return false;
            }
            return ConfirmDuplicateTopic(work.Conversations(), record);
        },
        &created);
    // "created" is reported only past this point; after a failed or declined creation it may hold
    // nothing but defaults.
    if (!inserted) return session.FailureCode();
    context.Out.Line(created.Key);
    context.Out.Line("  " + SubjectHeading(created));
    context.Out.Line(CompanyLine(created.Company));
    WriteTopic(context.Out.Writer(), created);
    return kExitDone;
}

}  // namespace kovra::cli

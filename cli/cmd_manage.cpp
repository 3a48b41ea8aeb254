// archives, archive, delete and change-subject: a section's archive and the
// list window's toolbar actions on one conversation, with the same rules,
// locks, questions (answered by --yes) and messages.
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/section_work.h"
#include "cli/terminal_text.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_arquivamento.h"
#include "messaging/kovra_conversa_regras.h"

namespace kovra::cli {

namespace {

// The visible conversation the command names; none after the message.
std::optional<tRegKovraConversa> FindTopic(CommandContext& context, SectionWork& work) {
    // Opens the section without asking for its full list, then looks up the key in the second
    // word; callers have already used the first word to choose the section. A failed open and a
    // missing conversation both give nullopt, and callers answer with the session's failure code.
    if (!work.Open(false)) return std::nullopt;
    return work.Find(WireText(context.Args.Words[1]));
}

// The toolbar's buttons act only on the user's own conversations; the
// window disables them for others, so the rules themselves say nothing.
bool IsOwn(const tKovraUsuarioLogado& user, const tRegKovraConversa& conversation,
           std::string_view action) {
    // Both keys are trimmed, so padding on one side does not turn an author away. The comparison
    // is otherwise exact, including case.
    if (Trim(conversation.Author) == Trim(user.User.Key)) return true;
    ShowError("kovra-cli: only the author (" + Trim(conversation.Author) + " " +
              Trim(conversation.AuthorName) + ") may " + std::string(action) +
              " this conversation.");
    return false;
}

// Reports a finished action in both forms. The caption is the word a person reads, and the field
// becomes a JSON flag set to true, such as "archived": true. Call it after the action has
// succeeded, since it reports success unconditionally.
void ReportDone(Output& out, const tRegKovraConversa& row, std::string_view caption,
                std::string_view field) {
    out.Line(row.Key + "  " + std::string(caption));
    out.Line(CompanyLine(row.Company));
    out.Writer().BeginObject().Field("key", row.Key).Field(field, true);
    WriteCompany(out.Writer(), row.Company);
    out.Writer().EndObject();
}

}  // namespace

ExitCode RunArchives(CommandContext& context) {
    SectionWork work(context.Work, SectionTable(context.Args.Words[0]), true);
    // The open comes before any JSON is begun, so a failure here leaves no half-written object
    // behind.
    if (!work.Open(true)) return context.Work.FailureCode();
    tBlocoRegKovraConversa& rows = work.Conversations();
    rows.SetSortMode(kSortLastMessage);
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    json.BeginObject()
        .Field("section", work.Section().Caption)
        .Field("archived", true)
        .Key("topics")
        .BeginArray();
    out.Line(work.Section().Caption + "  ( Registros Arquivados ) : " + TopicCount(rows.Count()));
    // The sort puts the newest message last, so the walk runs backwards: with 3 rows it visits 2,
    // 1, 0. An empty archive starts at -1, skips the loop and still yields an empty "topics"
    // array.
    for (int32_t i = rows.Count() - 1; i >= 0; --i) {
        const tRegKovraConversa row = rows.Entry(i);
        out.Line();
        out.Line(row.Key);
        out.Line("  " + SubjectHeading(row));
        out.Line("  Empresa: " + std::to_string(row.Company.Code) + " " + Trim(row.Company.Name) +
                 "   \xDAltima Atualiza\xE7\xE3o: " + DateTimeText(row.LastMessage));
        WriteTopic(json, row);
    }
    json.EndArray().EndObject();
    return kExitDone;
}

ExitCode RunArchive(CommandContext& context) {
    Session& session = context.Work;
    // The permission belongs to the user and not to a conversation, so it is settled before the
    // section is opened.
    if (!session.User().MayArchive) {
        ShowError("kovra-cli: the user may not archive conversations.");
        return kExitRefused;
    }
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    const std::optional<tRegKovraConversa> row = FindTopic(context, work);
    if (!row) return session.FailureCode();
    // Archiving works from the section, the user and the row found above; unlike deleting, it is
    // not handed the open conversations table or the locks.
    if (!ArchiveConversation(work.Section(), session.User(), *row)) return session.FailureCode();
    ReportDone(context.Out, *row, "Arquivado", "archived");
    return kExitDone;
}

ExitCode RunDelete(CommandContext& context) {
    Session& session = context.Work;
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    // Asked before the section is opened, so a section that does not accept new entries is refused
    // without a lookup. Changing a subject makes the same check.
    if (!work.AcceptsNew()) return kExitRefused;
    const std::optional<tRegKovraConversa> row = FindTopic(context, work);
    if (!row) return session.FailureCode();
    // The row is a copy held by this function, which is why its key and company can still be
    // reported once the conversation is deleted.
    if (!DeleteConversation(work.Conversations(), work.Locks(), session.User(), *row)) {
        return session.FailureCode();
    }
    // The literal is split because a hex escape takes in every hex digit that follows. Joined up,
    // the "d" of "do" would be read as part of the escape and spoil the character.
    ReportDone(context.Out, *row,
               "Exclu\xED"
               "do",
               "deleted");
    return kExitDone;
}

ExitCode RunChangeSubject(CommandContext& context) {
    Session& session = context.Work;
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    if (!work.AcceptsNew()) return kExitRefused;
    // The new complement is trimmed and checked before the conversation is looked up, so a text
    // the field cannot take is refused first.
    const std::optional<std::string> complement =
        LineText(kComplementField, Trim(context.Args.Complement));
    if (!complement) return kExitRefused;
    std::optional<tRegKovraConversa> row = FindTopic(context, work);
    if (!row) return session.FailureCode();
    // Ownership can be tested only once the row is found, because the author is read from it. A
    // refusal here leaves the conversation unchanged.
    if (!IsOwn(session.User(), *row, "change the subject of")) return kExitRefused;
    // Change mode: only the complement is edited, and confirming checks nothing.
    const bool written = ChangeConversation(work.Conversations(), session.User(), *row,
                                            [&](tRegKovraConversa& record) {
                                                record.SubjectComplement = *complement;
                                                return true;
                                            });
    if (!written) return session.FailureCode();
    context.Out.Line(row->Key);
    context.Out.Line("  " + SubjectHeading(*row));
    context.Out.Line(CompanyLine(row->Company));
    WriteTopic(context.Out.Writer(), *row);
    return kExitDone;
}

}  // namespace kovra::cli

// read, post and download: working inside one conversation, opened as its
// window opens it (fresh record, lock, tables), among the conversations the
// user may see.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/local_files.h"
#include "cli/saving.h"
#include "cli/section_work.h"
#include "cli/terminal_text.h"
#include "dataclient/cfg_arquivos.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_gerente_conversa.h"

namespace kovra::cli {

namespace {

namespace fs = std::filesystem;

// The leading emoji of every message that carries attachments.
constexpr int32_t kAttachmentIcon = 203;

// Finds the visible conversation and opens it in the manager.
bool OpenConversation(CommandContext& context, SectionWork& work, bool counts,
                      tKovraGerenteConversa& manager) {
    // The section has to be open before Find can look up the typed key, and before its table and
    // lock are dereferenced below. A false result carries no reason; callers turn it into an exit
    // code with session.FailureCode().
    if (!work.Open(counts)) return false;
    const std::optional<tRegKovraConversa> row = work.Find(WireText(context.Args.Words[1]));
    if (!row) return false;
    tKovraSecaoConversas& section = work.Section();
    // The manager is given the user, the section's table and lock, the row and the modes before
    // Open, which takes no arguments and relies on them.
    manager.SetUser(context.Work.User());
    manager.SetConversationTable(*section.Active, *section.ActiveLock);
    manager.SetConversation(*row);
    manager.SetModes(false, section.Shared);
    return manager.Open();
}

// One file to be posted, held whole in memory from ReadAttachments until the post has been made.
struct LocalAttachment {
    std::string Name;  // cp1252, as stored
    std::string Bytes;
};

// Every file whole, each path once, under the name it is stored with; none
// after the message of the first file that cannot be read or named.
std::optional<std::vector<LocalAttachment>> ReadAttachments(const std::vector<std::string>& paths) {
    std::vector<LocalAttachment> files;
    std::vector<fs::path> seen;
    for (const std::string& typed : paths) {
        std::error_code error;
        // Resolves ".", ".." and links, so "a.txt" and "./a.txt" compare equal and are attached
        // once. The error_code form reports trouble without throwing; seen holds only paths that
        // were read, so a failed one is not skipped as a repeat but reaches the check below.
        const fs::path path = fs::weakly_canonical(fs::path(typed), error);
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
        // A path that could not be resolved is treated like a file that could not be read, so both
        // end in the same message.
        const std::optional<std::string> bytes = error ? std::nullopt : ReadLocalFile(path);
        if (!bytes) {
            ShowError("Erro n\xE3o esperado carregando arquivo :\r\r" + WireText(typed));
            return std::nullopt;
        }
        // The name comes from the resolved path, so a link is stored under its target's name. A
        // name that cannot be stored gives up the whole list, not just this file.
        const std::optional<std::string> name =
            StoredFileName(kAttachmentNameField, path.filename().string());
        if (!name) return std::nullopt;
        // Recorded only after reading and naming succeeded, and in step with files: both lists
        // have the same length and order.
        seen.push_back(path);
        files.push_back({*name, *bytes});
    }
    return files;
}

void PrintMessage(Output& out, const tKovraMensagemIndividual& m, int32_t number,
                  const std::string& authorName, bool isNew) {
    // Message 3 answering message 2 and still new gives "#3", the date, the author's key and name,
    // then "(resposta a #2)" and "[nova]". A ReplyTo of 0 means it answers nothing.
    std::string head = "#" + std::to_string(number) + "  " + DateTimeText(m.When) + "  " +
                       Trim(m.Author) + " " + authorName;
    if (m.ReplyTo > 0) head += "  (resposta a #" + std::to_string(m.ReplyTo) + ")";
    if (isNew) head += "  [nova]";
    out.Line(head);
    // Body, attachments and key are indented by four spaces, which sets them apart from the
    // heading that starts at the margin with "#".
    for (const std::string& line : SplitTextLines(m.Text))
        out.Line("    " + line);
    for (int32_t i = 0; i < m.Attachments.Count(); ++i) {
        const tRegKovraAnexo entry = m.Attachments.Entry(i);
        out.Line("    Anexo " + std::to_string(entry.Number) + ": " + entry.FileName + " (" +
                 std::to_string(entry.Size) + " bytes)");
    }
    if (!IsBlank(m.FileLink)) out.Line("    Chave: " + Trim(m.FileLink));
}

// Opens and closes its own object, so the caller needs an open array. Fields are written even when
// empty or 0, unlike the printed form, which drops a missing reply or key; readers of the JSON can
// count on the same names for each message.
void WriteMessage(JsonWriter& json, const tKovraMensagemIndividual& m, int32_t number,
                  const std::string& authorName, bool isNew) {
    json.BeginObject().Field("number", number);
    WriteWhen(json, "when", m.When);
    json.Field("author", Trim(m.Author))
        .Field("authorName", authorName)
        .Field("replyTo", m.ReplyTo)
        .Field("leadingIcon", m.LeadingIcon)
        .Field("trailingIcon", m.TrailingIcon)
        .Field("text", m.Text)
        .Field("fileLink", Trim(m.FileLink))
        .Field("new", isNew)
        .Key("attachments")
        .BeginArray();
    for (int32_t i = 0; i < m.Attachments.Count(); ++i) {
        const tRegKovraAnexo entry = m.Attachments.Entry(i);
        json.BeginObject()
            .Field("number", entry.Number)
            .Field("name", entry.FileName)
            .Field("size", entry.Size)
            .EndObject();
    }
    json.EndArray().EndObject();
}

}  // namespace

// The conversation's figures as a section list shows them, after the read
// (what was marked seen counts as read).
tRegKovraConversa FiguresAfterRead(tKovraGerenteConversa& manager) {
    // A copy, so the figures set below do not alter the manager's record.
    tRegKovraConversa row = manager.Conversation();
    tBlocoRegKovraMensagemIndividual& messages = manager.Messages();
    row.MessageCount = messages.Count();
    // Derived from the unread count: 12 messages with 2 unread give 10 seen. It must be computed
    // after the reading has marked its messages.
    row.SeenCount = row.MessageCount - manager.UnreadCount();
    // The date can only move forward from the one already in the row, and a conversation without
    // messages keeps that one.
    for (int32_t i = 0; i < messages.Count(); ++i)
        row.LastMessage = std::max(row.LastMessage, messages.Message(i)->When);
    return row;
}

ExitCode RunRead(CommandContext& context) {
    Session& session = context.Work;
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    // Declared after work and so destroyed before it: the section whose table and lock the manager
    // was given outlives the manager on each return path.
    tKovraGerenteConversa manager(&session.Client());
    if (!OpenConversation(context, work, false, manager)) return session.FailureCode();
    if (!manager.LoadMessages()) return session.FailureCode();
    const tRegKovraConversa& row = manager.Conversation();
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    // The JSON starts only once the messages are loaded, so the early returns leave none
    // unfinished. The messages come before "topic" because the topic's figures depend on what the
    // loop marks as seen.
    json.BeginObject().Field("section", work.Section().Caption).Key("messages").BeginArray();
    out.Line(SubjectHeading(row));
    if (const std::string company = CompanyHeading(row); !company.empty()) out.Line(company);
    tBlocoRegKovraMensagemIndividual& messages = manager.Messages();
    for (int32_t i = 0; i < messages.Count(); ++i) {
        const tKovraMensagemIndividual& m = *messages.Message(i);
        // Taken from the record's header, not from the loop position; it is the number printed and
        // the one used for the seen mark.
        const int32_t number = record_header::Id(messages.At(i));
        // Everything printed is on the user's screen: what the view marks
        // as seen there is marked here.
        bool isNew = manager.NoteSeen(number);
        // Announcements are read once anybody saw them, and reading marks
        // nothing; what the reader wrote himself is never new to him.
        if (manager.SharedReading()) {
            // Replaces NoteSeen's answer. The message is new if no reading is found for its number
            // and its author is someone else; both keys are trimmed so that padding cannot make
            // the user's own message look new.
            isNew = manager.Readings().Find(number, "") < 0 &&
                    Trim(m.Author) != Trim(session.User().User.Key);
        }
        const std::string authorName = work.Users().NameOfKey(m.Author);
        out.Line();
        PrintMessage(out, m, number, authorName, isNew);
        WriteMessage(json, m, number, authorName, isNew);
    }
    json.EndArray();
    // Comes after the loop and before FiguresAfterRead, which takes its counts from the manager's
    // state at that moment.
    manager.Refresh();
    json.Key("topic");
    WriteTopic(json, FiguresAfterRead(manager));
    json.EndObject();
    manager.Close();
    // A connection lost along the way gives kExitFailure even though the messages were already
    // written out.
    return session.Client().IsActive() ? kExitDone : kExitFailure;
}

ExitCode RunPost(CommandContext& context) {
    Session& session = context.Work;
    // Text and files are checked first, so an unusable one ends with kExitRefused before the
    // conversation is opened and locked.
    const std::optional<std::string> typed = PostText(context.Args);
    if (!typed) return kExitRefused;
    const std::optional<std::string> text = MessageText(kMessageTextField, *typed);
    if (!text) return kExitRefused;
    const std::optional<std::vector<LocalAttachment>> files = ReadAttachments(context.Args.Attach);
    if (!files) return kExitRefused;
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    if (!work.AcceptsNew()) return kExitRefused;
    tKovraGerenteConversa manager(&session.Client());
    if (!OpenConversation(context, work, false, manager)) return session.FailureCode();
    const int32_t replyTo = context.Args.ReplyTo;
    // The messages are loaded only for a reply, and before FindMessage, which searches what was
    // loaded. With ReplyTo 0 the test stops at its first part and nothing is loaded.
    if (replyTo > 0 && (!manager.LoadMessages() || !manager.Messages().FindMessage(replyTo))) {
        ShowError("kovra-cli: message " + std::to_string(replyTo) +
                  " is not in this conversation.");
        return session.FailureCode();
    }
    // Post calls back to have the message filled in; returning false from the callback declines
    // it. A number of 0 or less means nothing was posted.
    const int32_t number = manager.Post(
        [&](tKovraMensagemIndividual& message) {
            message.Text = *text;
            // Blank text is a mistake only without files: an attachment may be posted on its own.
            if (files->empty() && IsBlank(*text)) {
                ShowError("Nenhum dado foi informado.\r");
                return false;
            }
            // Set only when there are files; otherwise the icon stays as Post prepared it.
            if (!files->empty()) message.LeadingIcon = kAttachmentIcon;
            for (const LocalAttachment& file : *files)
                message.Attachments.AddContent(file.Name, file.Bytes);
            return true;
        },
        replyTo);
    // Closes before the result is judged, so a declined post does not leave the conversation open.
    // A lost connection skips the call.
    if (session.Client().IsActive()) manager.Close();
    if (number <= 0) return session.FailureCode();
    const tKovraEmpresa& company = manager.Conversation().Company;
    context.Out.Line("#" + std::to_string(number));
    context.Out.Line(CompanyLine(company));
    JsonWriter& json = context.Out.Writer();
    json.BeginObject().Field("topic", manager.Conversation().Key).Field("number", number);
    WriteCompany(json, company);
    json.Key("attachments").BeginArray();
    for (std::size_t i = 0; i < files->size(); ++i) {
        // Counted from the position in files, not read back from the stored message. Typing a.txt,
        // b.txt and a.txt again prints attachments 1 and 2, since the repeat was dropped on
        // reading.
        const int32_t attachment = static_cast<int32_t>(i) + 1;
        context.Out.Line("  Anexo " + std::to_string(attachment) + ": " + (*files)[i].Name);
        json.BeginObject().Field("number", attachment).Field("name", (*files)[i].Name).EndObject();
    }
    json.EndArray().EndObject();
    return kExitDone;
}

ExitCode RunDownload(CommandContext& context) {
    Session& session = context.Work;
    const Arguments& args = context.Args;
    const int32_t number = IntFromText(args.Words[2]);
    const int32_t attachment = IntFromText(args.Words[3]);
    // Tested before anything is opened, so 0 or a negative number is answered as a usage mistake
    // without touching the conversation.
    if (number <= 0 || attachment <= 0) {
        ShowError("kovra-cli: MESSAGE and ATTACHMENT are numbers from 1.");
        return kExitUsage;
    }
    SectionWork work(session, SectionTable(args.Words[0]));
    tKovraGerenteConversa manager(&session.Client());
    if (!OpenConversation(context, work, false, manager)) return session.FailureCode();
    if (!manager.LoadMessages()) return session.FailureCode();
    tKovraMensagemIndividual* message = manager.Messages().FindMessage(number);
    int32_t at = -1;
    // Searches by the attachment's own Number, while at keeps its position, which Download and
    // Entry expect. An unknown message gives a null pointer, which skips the loop and leaves at as
    // -1, so a missing message and a missing attachment share the answer below.
    for (int32_t i = 0; message != nullptr && i < message->Attachments.Count(); ++i) {
        if (message->Attachments.Entry(i).Number == attachment) at = i;
    }
    if (at < 0) {
        ShowError("kovra-cli: message " + std::to_string(number) + " has no attachment " +
                  std::to_string(attachment) + ".");
        return session.FailureCode();
    }
    // The content is gathered whole in memory, so a download that fails returns before
    // SaveDownload and no partial file is written by this command.
    std::string bytes;
    std::string error;
    if (!message->Attachments.Download(session.Client(), at, &bytes, nullptr, error)) {
        ShowError(error);
        return session.FailureCode();
    }
    manager.Close();
    // Message 12, attachment 3 gives "anexo_12_3", which stays distinct for each attachment of the
    // conversation.
    const std::string fallback =
        "anexo_" + std::to_string(number) + "_" + std::to_string(attachment);
    const std::string name = LocalFileName(message->Attachments.Entry(at).FileName, fallback);
    // The fifth word, when typed, is the destination; without it the current directory is used.
    return SaveDownload(context, args.Words.size() > 4 ? args.Words[4] : ".", name, bytes);
}

}  // namespace kovra::cli

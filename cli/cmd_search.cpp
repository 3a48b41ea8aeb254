// search: the wide search over the conversations a section lists for the user.
#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/section_work.h"
#include "cli/terminal_text.h"
#include "foundation/id_tables.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_pesquisa.h"

namespace kovra::cli {

namespace {

void ReportFound(Output& out, const tRegKovraMensagemEncontrada& found,
                 const tRegKovraConversa& conversation) {
    JsonWriter& json = out.Writer();
    const tKovraMensagemIndividual& m = found.Message;
    out.Line();
    out.Line(conversation.Key + "  #" + std::to_string(found.Number));
    out.Line("  " + DateTimeText(m.When) + "  " + Trim(m.Author) + " " + found.AuthorName + "  (" +
             SubjectHeading(conversation) + ")");
    json.BeginObject().Field("topic", conversation.Key).Field("number", found.Number);
    WriteWhen(json, "when", m.When);
    json.Field("author", Trim(m.Author))
        .Field("authorName", found.AuthorName)
        .Key("fields")
        .BeginArray();
    for (int32_t i = 0; i < found.Fields.Count(); ++i) {
        const tRegKovraCampoEncontrado field = found.Fields.Entry(i);
        const std::string kind = tIDsKovraCampos::Instance().TextOf(field.Kind);
        out.Line("  " + kind + ": " + field.Text);
        json.BeginObject()
            .Field("kind", kind)
            .Field("text", field.Text)
            .Field("position", field.Position)
            .Field("length", field.Length)
            .EndObject();
    }
    json.EndArray().EndObject();
}

}  // namespace

ExitCode RunSearch(CommandContext& context) {
    Session& session = context.Work;
    SectionWork work(session, SectionTable(context.Args.Words[0]));
    tBlocoRegKovraMensagensEncontradas results(&work.Users());
    const std::optional<std::string> text = LineText(kSearchTextField, context.Args.Words[1]);
    if (!text) return kExitRefused;
    results.SetSearchText(*text);
    if (results.SearchText().empty()) {
        ShowError("kovra-cli: the search text is blank.");
        return kExitUsage;
    }
    if (!work.Open(false)) return session.FailureCode();
    results.CopyConversations(work.Conversations());
    const int32_t total = results.WideSearch();
    if (!session.Client().IsActive()) return kExitFailure;
    Output& out = context.Out;
    out.Line(total > 0 ? tBlocoRegKovraMensagensEncontradas::FoundText(total)
                       : tBlocoRegKovraMensagensEncontradas::kNothingFound);
    JsonWriter& json = out.Writer();
    json.BeginObject()
        .Field("section", work.Section().Caption)
        .Field("found", total)
        .Key("messages")
        .BeginArray();
    for (int32_t i = 0; i < results.Count(); ++i) {
        const tRegKovraMensagemEncontrada* found = results.Found(i);
        if (found == nullptr) continue;
        ReportFound(out, *found, results.Conversations()->Entry(found->ConversationIndex));
    }
    json.EndArray().EndObject();
    return kExitDone;
}

}  // namespace kovra::cli

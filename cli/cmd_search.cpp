// search: the wide search over the conversations a section lists for the user.
#include <optional>
#include <string>
#include <vector>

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

// Writes one found message as text and as an element of the "messages" array that RunSearch has
// open. The conversation comes in separately because the result holds just an index to it.
void ReportFound(Output& out, const tRegKovraMensagemEncontrada& found,
                 const tRegKovraConversa& conversation, const std::string& section) {
    JsonWriter& json = out.Writer();
    const tKovraMensagemIndividual& m = found.Message;
    out.Line();
    out.Line(section + "  " + conversation.Key + "  #" + std::to_string(found.Number));
    out.Line("  " + DateTimeText(m.When) + "  " + Trim(m.Author) + " " + found.AuthorName + "  (" +
             SubjectHeading(conversation) + ")");
    json.BeginObject()
        .Field("section", section)
        .Field("topic", conversation.Key)
        .Field("number", found.Number);
    WriteWhen(json, "when", m.When);
    json.Field("author", Trim(m.Author))
        .Field("authorName", found.AuthorName)
        .Key("fields")
        .BeginArray();
    // One message can match in several fields, so each match gets its own line and its own object
    // with position and length. With no matches the loop is skipped and "fields" is an empty
    // array.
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
    // Closes the "fields" array and then the message object; the outer "messages" array stays open
    // for the next result.
    json.EndArray().EndObject();
}

}  // namespace

namespace {

// One section's wide search; false after the message of a failure.
bool SearchSection(CommandContext& context, std::string_view table, const std::string& text,
                   int32_t& total) {
    Session& session = context.Work;
    SectionWork work(session, table);
    // Built on the users table owned by work, so it is declared after work and destroyed before
    // it.
    tBlocoRegKovraMensagensEncontradas results(&work.Users());
    results.SetSearchText(text);
    if (!work.Open(false)) return false;
    // The search runs over this copy of the section's conversations, so it has to follow a
    // successful open and come before WideSearch.
    results.CopyConversations(work.Conversations());
    // The total is shared by all the sections searched: 2 hits in the first and 3 in the second
    // leave it at 5.
    total += results.WideSearch();
    // WideSearch returns a count, not a success flag, so a connection lost on the way shows up
    // only here. Without this test a partial result would pass for a complete one.
    if (!session.Client().IsActive()) return false;
    for (int32_t i = 0; i < results.Count(); ++i) {
        const tRegKovraMensagemEncontrada* found = results.Found(i);
        if (found == nullptr) continue;
        // The index refers to the results' own list of conversations, so it must be looked up
        // there and not in the section's table.
        ReportFound(context.Out, *found, results.Conversations()->Entry(found->ConversationIndex),
                    work.Section().Caption);
    }
    return true;
}

}  // namespace

// search SECTION TEXT, or search TEXT over every section.
ExitCode RunSearch(CommandContext& context) {
    Session& session = context.Work;
    const std::vector<std::string>& words = context.Args.Words;
    // The search text is the last word in both forms of the command, so it is taken from the back
    // whether or not a section precedes it.
    const std::optional<std::string> text = LineText(kSearchTextField, words.back());
    if (!text) return kExitRefused;
    // Runs the text through the same setter the real search uses, so "blank" is judged on what
    // would really be searched for. No users are needed for that, hence the null pointer.
    tBlocoRegKovraMensagensEncontradas probe(nullptr);
    probe.SetSearchText(*text);
    if (probe.SearchText().empty()) {
        ShowError("kovra-cli: the search text is blank.");
        return kExitUsage;
    }
    std::vector<std::string> tables;
    // Two words mean a section followed by the text. With one, sections 1, 2 and 3 are searched in
    // that order.
    if (words.size() == 2) {
        tables.push_back(SectionTable(words.front()));
    } else {
        for (const char* section : {"1", "2", "3"})
            tables.push_back(SectionTable(section));
    }
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    json.BeginObject();
    // One section is written as a single "section" text, several as a "sections" list, so a reader
    // of the JSON must expect either name.
    if (tables.size() == 1) {
        json.Field("section", session.Sections().SectionByTable(tables.front())->Caption);
    } else {
        std::vector<std::string> captions;
        for (const std::string& table : tables)
            captions.push_back(session.Sections().SectionByTable(table)->Caption);
        json.Strings("sections", captions);
    }
    json.Key("messages").BeginArray();
    int32_t total = 0;
    for (const std::string& table : tables) {
        // The first section that fails ends the command, and the later ones are not searched.
        if (!SearchSection(context, table, *text, total)) return session.FailureCode();
    }
    // The count follows the array because it is known only after the last section has been
    // searched.
    json.EndArray().Field("found", total).EndObject();
    out.Line();
    out.Line(total > 0 ? tBlocoRegKovraMensagensEncontradas::FoundText(total)
                       : tBlocoRegKovraMensagensEncontradas::kNothingFound);
    return kExitDone;
}

}  // namespace kovra::cli

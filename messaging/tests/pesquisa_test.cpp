// The message search on the workstation: how texts are normalised and
// matched, which fields of a message are searched and in what order, how the
// results are ordered, and how a match is found again in the stored text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataclient/record_header.h"
#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_pesquisa.h"
#include "messaging/kovra_pesquisa_texto.h"
#include "messaging/kovra_usuarios.h"

namespace kovra {

// The test library finds this by argument-dependent lookup, which does not search the unnamed
// namespace below. Moved there, it would no longer be used and a failed comparison of fields would
// print raw bytes.
void PrintTo(const tRegKovraCampoEncontrado& f, std::ostream* out) {
    *out << "{" << f.Kind << ", \"" << f.Text << "\", " << f.Position << ", " << f.Length << "}";
}

namespace {

struct TextCase {
    const char* Text;
    const char* Expected;
};

// Accented letters fold to their plain letter, other bytes above 127 vanish without leaving a
// blank, and a NUL vanishes too. The string holding the NUL is built with its length, because a
// plain literal would end at the NUL. Some literals are split after an escape so that the next
// letter is not read as a further hex digit.
TEST(SearchNormalizeTest, FoldsAccentsDropsTheRestAndUpperCases) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A\xE7\xE3o", "ACAO"},
        {"a\xE7\xE3o n\xBA 5", "ACAO NO 5"},
        {"S\xE3o Paulo", "SAO PAULO"},
        {"\xC0\xC1\xC2\xC3 \xE0\xE1\xE2\xE3", "AAAA AAAA"},
        {"\xC8\xC9\xCA \xE8\xE9\xEA \xCC\xCD\xCE \xEC\xED\xEE", "EEE EEE III III"},
        {"\xD2\xD3\xD4\xD5 \xF2\xF3\xF4\xF5 \xD9\xDA\xDB \xF9\xFA\xFB", "OOOO OOOO UUU UUU"},
        {"\xC7\xE7", "CC"},
        // Letters the folding leaves alone are above 127 and go.
        {"\xCB\xEB\xFC\xFD", ""},
        {"a\x80"
         "b\xA0"
         "c",
         "ABC"},
        {std::string("a\0b", 3), "AB"},
        // Field texts keep their blanks and control characters.
        {"  caf\xE9  ", "  CAFE  "},
        {"linha\r\nquebra", "LINHA\r\nQUEBRA"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SearchNormalize(text), expected) << text;
}

// The order matters for "\xFC folha": dropping the first byte uncovers a blank, which only a trim
// done afterwards removes. Trimming first would leave " FOLHA". Blanks between words are kept as
// typed, so two blanks match only two blanks.
TEST(SearchNormalizeTest, TheSearchTextIsTrimmedAfterNormalising) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a\xE7\xE3o  ", "ACAO"},
        {"   ", ""},
        // Blanks around letters that are dropped: nothing is left.
        {" \xFC ", ""},
        {"\xFC folha", "FOLHA"},
        {"dois  espa\xE7os", "DOIS  ESPACOS"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NormalizedSearchText(text), expected) << text;
}

// Positions count from 1 in the normalised field, and 0 means no match. The search text is passed
// already normalised, while the field is passed as stored. An empty search text gives 0, not 1, so
// that it cannot match every field.
TEST(SearchPositionTest, FirstOccurrenceInTheNormalisedField) {
    struct Case {
        std::string Search;
        std::string Field;
        int32_t Position;
    };
    const std::vector<Case> cases = {
        {"ACAO", "A\xE7\xE3o urgente", 1},
        {"ACAO", "Uma a\xE7\xE3o", 5},
        {"CAO", "A\xE7\xE3o e mais a\xE7\xE3o", 2},
        {"PAULO", "s\xE3o paulo", 5},
        {"ACAO", "nada aqui", 0},
        // A dropped byte joins its neighbours.
        {"AB",
         "a\x80"
         "b",
         1},
        // Far into one line is as good as its start.
        {"ACAO", std::string(700, 'x') + "a\xE7\xE3o", 701},
        // An empty search text matches nothing.
        {"", "qualquer coisa", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchPosition(c.Search, c.Field), c.Position) << c.Search << " in " << c.Field;
}

// \r\n counts as one break, so only two breaks in a row give an empty line between them. An empty
// text has no lines at all, not one empty line.
TEST(MessageLinesTest, EveryFormOfLineBreakEndsALine) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"uma", {"uma"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(MessageLines(text), lines) << text;
}

// The position counts from 1 in the normalised text, while the result is a start from 0 and a
// length in stored bytes. For "a\x80bc" the normalised text is "ABC": position 1 with length 2 is
// "AB", which covers three stored bytes, and position 2 starts at stored byte 2. A match that runs
// past the end or a position of 0 gives the empty range {0, 0}.
TEST(StoredSpanTest, AMatchIsFoundAgainInTheStoredText) {
    struct Case {
        std::string Stored;
        int32_t Position;
        int32_t Length;
        StoredRange Expected;
    };
    const std::vector<Case> cases = {
        {"A\xE7\xE3o", 1, 4, {0, 4}},
        // "\xFC" is dropped: the normalised match starts one byte earlier.
        {"\xFC a\xE7\xE3o", 2, 4, {2, 4}},
        {"a\x80"
         "bc",
         2,
         2,
         {2, 2}},
        // A byte dropped inside the match is part of it.
        {"a\x80"
         "bc",
         1,
         2,
         {0, 3}},
        {"abc", 3, 2, {0, 0}},
        {"abc", 0, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredSpan(c.Stored, c.Position, c.Length), c.Expected) << c.Stored;
}

// A search over messages built on the workstation, with a users table that
// knows one name.
class FoundMessagesTest : public testing::Test {
  protected:
    // Only USRCTB00001 gets a name; USRCTB00004 is left out on purpose to serve as the unknown
    // author. The blanks around the name have to be gone when a result shows it.
    FoundMessagesTest() {
        std::vector<char> ana(tBlocoRegKovraUsuarios::kRecordSize, '\0');
        record_header::SetKey(ana.data(), "USRCTB00001");
        users.SetFromText("\"  ANA PAULA FERREIRA \"", ana.data());
        users.AddSorted(ana.data());
    }

    static void Fill(tKovraMensagemIndividual& m, const char* author, double when,
                     std::string text) {
        m.Author = author;
        m.When = when;
        m.Text = std::move(text);
    }

    // Adds a message to the table as a load would.
    void AddLoaded(int32_t number, const char* author, double when, std::string text) {
        tKovraMensagemIndividual m;
        Fill(m, author, when, std::move(text));
        std::vector<char> record(tBlocoRegKovraMensagemIndividual::kRecordSize, '\0');
        // The handle is set 100 away from the number, so a result that mixed up the two would
        // show: message 2 must come back with handle 102.
        record_header::SetHandle(record.data(), 100 + number);
        record_header::SetId(record.data(), number);
        table.SetFromText(m.ToDataText(), record.data());
        table.AddSorted(record.data());
    }

    // Members are built in this order and destroyed in reverse, so the client outlives the tables
    // given its address, and the users table outlives the results that look names up in it.
    TCD client;
    tBlocoRegKovraUsuarios users{&client};
    tBlocoRegKovraMensagemIndividual table{&client};
    tBlocoRegKovraMensagensEncontradas found{&users};
};

// The search text becomes "A". The order is author, message lines, attachments, and each field
// gives only its first match: "ANA PAULA FERREIRA" is recorded once, at position 1. recibo.txt and
// the file link hold no A and add no entry. The recorded text is the stored line with its accents,
// while the position belongs to the normalised one.
TEST_F(FoundMessagesTest, FieldsAreSearchedInTheirOrderAndEachMatchIsRecorded) {
    found.SetSearchText("  a ");
    tKovraMensagemIndividual m;
    Fill(m, "USRCTB00001", DateTimeFromParts(2025, 6, 2, 9, 0),
         "Bom dia\r\nsem nada\r\nA\xE7\xE3o");
    m.Attachments.AddEntry(1, "folha.pdf", 10);
    m.Attachments.AddEntry(2, "recibo.txt", 10);
    m.FileLink = "1001__20250500_20250603101500000";

    // The three numbers come back in the entry as Handle, Number and ConversationIndex.
    const tRegKovraMensagemEncontrada* entry = found.SearchMessage(m, 7, 3, -1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->AuthorName, "ANA PAULA FERREIRA");
    EXPECT_EQ(entry->Handle, 7);
    EXPECT_EQ(entry->Number, 3);
    EXPECT_EQ(entry->ConversationIndex, -1);
    EXPECT_EQ(entry->Message.Text, m.Text);
    EXPECT_EQ(entry->Message.Attachments.Count(), 2);
    const std::vector<tRegKovraCampoEncontrado> expected = {
        {kFieldAuthor, "ANA PAULA FERREIRA", 1, 1}, {kFieldMessage, "Bom dia", 7, 1},
        {kFieldMessage, "sem nada", 6, 1},          {kFieldMessage, "A\xE7\xE3o", 1, 1},
        {kFieldAttachment, "folha.pdf", 5, 1},
    };
    ASSERT_EQ(entry->Fields.Count(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < entry->Fields.Count(); ++i)
        EXPECT_EQ(entry->Fields.Entry(i), expected[static_cast<size_t>(i)]) << i;
}

// Matches are gathered per message, so four matching fields still make one result. The last line
// takes index 2 and the attachment follows at 3.
TEST_F(FoundMessagesTest, ThreeLinesAndAnAttachmentMakeOneMessageWithFourFields) {
    found.SetSearchText("acao");
    tKovraMensagemIndividual m;
    Fill(m, "USRCTB00004", 45000, "A\xC7\xC3O 1\r\na\xE7\xE3o 2\nACAO 3");
    m.Attachments.AddEntry(1, "acao.pdf", 1);
    ASSERT_NE(found.SearchMessage(m, 1, 1, 0), nullptr);
    ASSERT_EQ(found.Count(), 1);
    const tBlocoRegKovraCamposEncontrados& fields = found.Found(0)->Fields;
    ASSERT_EQ(fields.Count(), 4);
    EXPECT_EQ(fields.Entry(2).Text, "ACAO 3");
    EXPECT_EQ(fields.Entry(3).Kind, kFieldAttachment);
    // The author's key and the file link are fields too.
    found.SetSearchText("usrctb00004");
    ASSERT_NE(found.SearchMessage(m, 1, 1, 0), nullptr);
    EXPECT_EQ(found.Found(1)->Fields.Entry(0),
              (tRegKovraCampoEncontrado{kFieldAuthor, "USRCTB00004", 1, 11}));
    m.FileLink = "1001__20250500_X";
    found.SetSearchText("_x");
    ASSERT_NE(found.SearchMessage(m, 1, 1, 0), nullptr);
    EXPECT_EQ(found.Found(2)->Fields.Entry(0).Kind, kFieldFileLink);
}

// The null result tells the caller that nothing was added. "\xFC" counts as blank because
// normalising drops it, leaving an empty search text.
TEST_F(FoundMessagesTest, NoMatchOrABlankSearchTextAddsNothing) {
    tKovraMensagemIndividual m;
    Fill(m, "USRCTB00001", 45000, "texto qualquer");
    found.SetSearchText("inexistente");
    EXPECT_EQ(found.SearchMessage(m, 1, 1, -1), nullptr);
    for (const char* blank : {"", "   ", "\xFC"}) {
        found.SetSearchText(blank);
        EXPECT_EQ(found.SearchText(), "");
        EXPECT_EQ(found.SearchMessage(m, 1, 1, -1), nullptr) << blank;
    }
    EXPECT_EQ(found.Count(), 0);
}

// Message 3 has no match and is not counted. Messages 2 and 4 are both of 1 June, so 2 comes first
// although 4 was written nine hours earlier.
TEST_F(FoundMessagesTest, ATableSearchCountsItsMatchesAndOrdersByDate) {
    AddLoaded(1, "USRCTB00004", DateTimeFromParts(2025, 6, 3, 8, 0), "folha de junho");
    AddLoaded(2, "USRCTB00001", DateTimeFromParts(2025, 6, 1, 17, 0), "FOLHA de maio");
    AddLoaded(3, "USRCTB00001", DateTimeFromParts(2025, 6, 1, 9, 0), "nada");
    AddLoaded(4, "USRCTB00004", DateTimeFromParts(2025, 6, 1, 8, 0), "a folha");
    found.SetSearchText("Folha");
    EXPECT_EQ(found.SearchTable(table, -1), 3);
    ASSERT_EQ(found.Count(), 3);
    // Same day: in the order found, whatever the time.
    EXPECT_EQ(found.Found(0)->Number, 2);
    EXPECT_EQ(found.Found(1)->Number, 4);
    EXPECT_EQ(found.Found(2)->Number, 1);
    EXPECT_EQ(found.Found(0)->Handle, 102);
    EXPECT_EQ(found.Found(2)->AuthorName, "");

    // By author key, then by author name (the unknown author's empty name first).
    found.ChangeSortMode(tBlocoRegKovraMensagensEncontradas::kByAuthorKey);
    EXPECT_EQ(found.Found(0)->Number, 2);
    EXPECT_EQ(found.Found(1)->Number, 4);
    EXPECT_EQ(found.Found(2)->Number, 1);
    found.ChangeSortMode(tBlocoRegKovraMensagensEncontradas::kByAuthorName);
    EXPECT_EQ(found.Found(0)->Number, 4);
    EXPECT_EQ(found.Found(1)->Number, 1);
    EXPECT_EQ(found.Found(2)->Number, 2);
    // Going back to dates must put 2 before 4 again although the name order had 4 first. Ties are
    // therefore settled by the order found, not by how the list stood before the sort.
    found.ChangeSortMode(tBlocoRegKovraMensagensEncontradas::kByDate);
    EXPECT_EQ(found.Found(0)->Number, 2);
    EXPECT_EQ(found.Found(1)->Number, 4);
}

TEST_F(FoundMessagesTest, CopiesOfTheResultsOwnTheirMessagesAndFields) {
    found.SetSearchText("folha");
    tKovraMensagemIndividual m;
    Fill(m, "USRCTB00001", 45000, "folha");
    m.Attachments.AddEntry(1, "folha.pdf", 1);
    ASSERT_NE(found.SearchMessage(m, 1, 1, 2), nullptr);
    tBlocoRegKovraMensagensEncontradas copy;
    found.CopyTo(copy);
    // Emptying the source first is the point of the test: a copy that shared the message or the
    // field list with it would have lost them here.
    found.Clear();
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Found(0)->Message.Text, "folha");
    EXPECT_EQ(copy.Found(0)->ConversationIndex, 2);
    ASSERT_EQ(copy.Found(0)->Fields.Count(), 2);
    EXPECT_EQ(copy.Found(0)->Fields.Entry(1).Text, "folha.pdf");
}

// A wide search with a blank text still empties the list of conversations and reports its closing
// label once, so the window does not keep an old list. Nothing goes to the server: the request
// counter stays at 0. The first call shows that both arguments may be left out.
TEST(WideSearchTest, WithoutConversationsOrSearchTextNothingIsSearched) {
    TCD client;
    tBlocoRegKovraMensagensEncontradas found;
    found.SetSearchText("folha");
    EXPECT_EQ(found.WideSearch(), 0);

    tBlocoRegKovraConversa section("KOVRAMENSCTB", "$CNV$", "Kovra\\Mensagens\\KovraConversas.Dat",
                                   &client);
    tRegKovraConversa c;
    c.Key = "$CNV$_1";
    section.AddEntry(c);
    found.CopyConversations(section);
    ASSERT_EQ(found.Conversations()->Count(), 1);
    found.SetSearchText("  ");
    std::vector<std::string> labels;
    EXPECT_EQ(found.WideSearch(nullptr, [&](const std::string& t) { labels.push_back(t); }), 0);
    EXPECT_EQ(found.Conversations()->Count(), 0);
    EXPECT_EQ(labels, std::vector<std::string>{"Nenhuma Mensagem Encontrada."});
    EXPECT_EQ(client.RequestCounter(), 0);
}

}  // namespace
}  // namespace kovra

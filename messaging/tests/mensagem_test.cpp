// The message data text and the attachment list of a message.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "messaging/kovra_mensagem_individual.h"

namespace kovra {
namespace {

// Writes a text into the stored form and reads it into a second message, so nothing of the first
// can hide a loss.
std::string RoundTrip(const std::string& text) {
    tKovraMensagemIndividual message;
    message.Text = text;
    tKovraMensagemIndividual back;
    back.FromDataText(message.ToDataText());
    return back.Text;
}

TEST(MessageDataTextTest, WritesTheFieldsTheAttachmentsAndTheTextInThatOrder) {
    tKovraMensagemIndividual message;
    message.Author = "USRCTB00007";
    message.When = 45306.5;
    message.LeadingIcon = 229;
    message.ReplyTo = 3;
    // The quote, the bar and the line break would disturb the stored line, so they are dropped on
    // writing and ARQ12 remains.
    message.FileLink = "ARQ\"1|2\r\n";
    message.Text = "Ol\xE1\r\nMundo";
    message.Attachments.AddEntry(1, "a.pdf", 10);
    message.Attachments.AddEntry(2, "b.txt", 0);
    // The first line holds author, time, both icons, the answered message and the file link. The
    // time is written in scientific form, 45306.5 as 4.53065 times 10 to the 4th, with a blank in
    // front. Attachment lines put the size before the name, unlike the arguments of AddEntry.
    // Lines are joined by %m%j, while breaks inside the text become &m&j, which keeps the text on
    // one line at the end.
    EXPECT_EQ(message.ToDataText(),
              "!@#$%KOVRAMENSIDVDADOSDIV%$#@!=\"USRCTB00007\",\" 4.53065000000000E+0004\","
              "\"229\",\"0\",\"3\",\"ARQ12\"%m%j"
              "!@#$%KOVRAMENSIDVANEXOS%$#@!=\"1\",\"10\",\"a.pdf\"%m%j"
              "!@#$%KOVRAMENSIDVANEXOS%$#@!=\"2\",\"0\",\"b.txt\"%m%j"
              "!@#$%KOVRAMENSIDVMENSAGEM%$#@!=Ol\xE1&m&jMundo");
}

TEST(MessageDataTextTest, ReadsBackEveryFieldAndAttachmentInListOrder) {
    tKovraMensagemIndividual message;
    message.Author = "USRCTB00007";
    message.When = DateTimeFromParts(2025, 6, 2, 9, 16, 0);
    message.LeadingIcon = 1;
    message.TrailingIcon = 230;
    message.ReplyTo = 2;
    message.FileLink = "$ARQ$_0001";
    // AddContent assigns the numbers 1, 2 and 3 itself and takes the size from the bytes, here 1
    // each.
    for (const char* name : {"um.pdf", "dois.xls", "tr\xEAs.txt"})
        message.Attachments.AddContent(name, "x");

    tKovraMensagemIndividual back;
    // Old values are placed first to show that reading replaces the text and the list instead of
    // adding to them.
    back.Text = "stale";
    back.Attachments.AddEntry(9, "stale", 1);
    back.FromDataText(message.ToDataText());
    EXPECT_EQ(back.Author, message.Author);
    EXPECT_DOUBLE_EQ(back.When, message.When);
    EXPECT_EQ(back.LeadingIcon, 1);
    EXPECT_EQ(back.TrailingIcon, 230);
    EXPECT_EQ(back.ReplyTo, 2);
    EXPECT_EQ(back.FileLink, "$ARQ$_0001");
    EXPECT_EQ(back.Text, "");
    ASSERT_EQ(back.Attachments.Count(), 3);
    EXPECT_EQ(back.Attachments.Entry(2).Number, 3);
    EXPECT_EQ(back.Attachments.Entry(2).FileName, "tr\xEAs.txt");
    EXPECT_EQ(back.Attachments.Entry(2).Size, 1);
    // The data text carries only number, size and name of an attachment, so there are no contents
    // after reading.
    EXPECT_EQ(back.Attachments.Content(0), nullptr);

    tKovraMensagemIndividual none;
    none.Text = "sem anexos";
    EXPECT_EQ(none.ToDataText().find("KOVRAMENSIDVANEXOS"), std::string::npos);
}

TEST(MessageDataTextTest, TextComesBackAsTypedAsFarAsTheStoredFormAllows) {
    struct Case {
        const char* Typed;
        const char* Read;
    };
    // A lone \n or \r comes back as \r\n, and two breaks stay two. Typed joiners and line headers
    // must come back as plain text: a reader that split the message there would cut it short or
    // invent an attachment.
    const std::vector<Case> cases = {
        {"a\r\nb", "a\r\nb"},
        {"a\nb\rc", "a\r\nb\r\nc"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"\r\n", "\r\n"},
        {"50%m%j de desconto", "50%m%j de desconto"},
        {"x=1, \"y\" | z", "x=1, \"y\" | z"},
        {"!@#$%KOVRAMENSIDVANEXOS%$#@!=\"1\",\"2\",\"f\"",
         "!@#$%KOVRAMENSIDVANEXOS%$#@!=\"1\",\"2\",\"f\""},
        {"%m%j!@#$%KOVRAMENSIDVMENSAGEM%$#@!=fim", "%m%j!@#$%KOVRAMENSIDVMENSAGEM%$#@!=fim"},
        // The stored form writes line breaks as "&m&j": a typed one reads as a break.
        {"a&m&jb", "a\r\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTrip(c.Typed), c.Read) << c.Typed;
}

TEST(MessageDataTextTest, AQuotedAttachmentNameMayHoldTheLineJoiner) {
    tKovraMensagemIndividual message;
    // The joiner stands inside the quoted name. Splitting there would break the attachment line in
    // two and lose the rest of the name.
    message.Attachments.AddEntry(1, "50%m%j.pdf", 7);
    message.Text = "t";
    tKovraMensagemIndividual back;
    back.FromDataText(message.ToDataText());
    ASSERT_EQ(back.Attachments.Count(), 1);
    EXPECT_EQ(back.Attachments.Entry(0).FileName, "50%m%j.pdf");
    EXPECT_EQ(back.Text, "t");
}

TEST(MessageDataTextTest, ReadsTextsOfOtherWritersAndIgnoresUnknownLines) {
    tKovraMensagemIndividual back;
    // The time here has a decimal comma and a short mantissa: 4,5E+0004 is 4.5 times 10000 =
    // 45000. The reader has to accept this as well as the point that ToDataText writes. The line
    // named OUTRA is skipped without disturbing those after it.
    back.FromDataText(
        "OUTRA=1%m%j!@#$%KOVRAMENSIDVDADOSDIV%$#@!=\"USRCTB00001\",\" 4,5E+0004\",\"0\",\"0\","
        "\"0\",\"\"%m%j!@#$%KOVRAMENSIDVMENSAGEM%$#@!=Bom dia&m&jAt\xE9 logo");
    EXPECT_EQ(back.Author, "USRCTB00001");
    EXPECT_DOUBLE_EQ(back.When, 45000);
    EXPECT_EQ(back.Text, "Bom dia\r\nAt\xE9 logo");

    tKovraMensagemIndividual empty;
    empty.FromDataText("");
    EXPECT_EQ(empty.Text, "");
    EXPECT_EQ(empty.Attachments.Count(), 0);
}

// Gives each test a folder of its own under the system's temporary directory. The random name
// keeps test runs at the same time from sharing files.
class AttachmentListTest : public testing::Test {
  protected:
    AttachmentListTest() {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("kovra-anexos-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    ~AttachmentListTest() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(folder, ignored);
    }
    std::string File(const std::string& name, const std::string& bytes) {
        const auto path = folder / name;
        // Binary mode keeps line breaks from being translated, so sizes match the given bytes. The
        // temporary stream closes at the end of this statement, before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path folder;
    tBlocoRegKovraAnexos list;
};

TEST_F(AttachmentListTest, TheSameLocalFileTwiceIsOneEntry) {
    const std::string path = File("nota.txt", "12345");
    EXPECT_EQ(list.AddLocalFile(path), 0);
    // Only ASCII letters are changed. The same path in capitals or between blanks must lead back
    // to index 0 instead of adding a second entry.
    std::string upper = path;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(list.AddLocalFile(upper), 0);
    EXPECT_EQ(list.AddLocalFile(" " + path + " "), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Entry(0).FileName, "nota.txt");
    EXPECT_EQ(list.Entry(0).Size, 5);
    ASSERT_NE(list.Content(0), nullptr);
    EXPECT_EQ(*list.Content(0), "12345");
    // A file that cannot be found gives -1 and leaves the list as it was.
    EXPECT_EQ(list.AddLocalFile((folder / "missing.txt").string()), -1);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(AttachmentListTest, NumbersFollowTheHighestNumberListed) {
    EXPECT_EQ(list.NextNumber(), 1);
    list.AddEntry(5, "cinco", 1);
    // The call returns the index in the list, not the attachment number. That number is the
    // highest listed plus one, 5 + 1 = 6, where counting entries would give 2.
    const int32_t next = list.AddLocalFile(File("vazio.txt", ""));
    ASSERT_GE(next, 0);
    EXPECT_EQ(list.Entry(next).Number, 6);
    EXPECT_EQ(list.Entry(next).Size, 0);
    // An empty file still has contents, an empty string; a null pointer means that no contents are
    // held.
    ASSERT_NE(list.Content(next), nullptr);
    EXPECT_TRUE(list.Content(next)->empty());
}

TEST_F(AttachmentListTest, ServerFileNamesCarryConversationMessageAndNumber) {
    // The server name is built from this key, the message number and the attachment number, both
    // padded to six digits: 7 gives MSG000007 and 2 gives ANX000002. With true as second argument
    // the data folder and Anexos go in front.
    list.ConversationKey = "$CNV$_000012_000045_20240300_USRCTB00007_20240315143015123";
    list.MessageNumber = 7;
    list.DataFolder = "Kovra";
    list.AddEntry(2, "a.pdf", 1);
    EXPECT_EQ(list.ServerFileName(0, false),
              "KovraConversaID_$CNV$_000012_000045_20240300_USRCTB00007_20240315143015123"
              "MSG000007ANX000002.dat");
    EXPECT_EQ(list.ServerFileName(0, true), "Kovra\\Anexos\\" + list.ServerFileName(0, false));
}

TEST_F(AttachmentListTest, CopyTakesEntriesAndKeysButNotContents) {
    list.ConversationKey = "K";
    list.MessageNumber = 3;
    list.AddContent("a", "bytes");
    tBlocoRegKovraAnexos copy;
    // An earlier entry shows that copying replaces the list.
    copy.AddContent("old", "x");
    copy.CopyFrom(list);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.Entry(0).FileName, "a");
    // The size belongs to the entry and is copied, so it stays 5 although the bytes are not there.
    // A size above zero therefore does not mean that contents are at hand.
    EXPECT_EQ(copy.Entry(0).Size, 5);
    EXPECT_EQ(copy.Content(0), nullptr);
    EXPECT_EQ(copy.ConversationKey, "K");
    EXPECT_EQ(copy.MessageNumber, 3);
    ASSERT_NE(list.Content(0), nullptr);
}

}  // namespace
}  // namespace kovra

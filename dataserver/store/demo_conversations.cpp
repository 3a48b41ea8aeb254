// The demo office's messaging: subjects beyond the built-in ones, the
// messaging users, and conversations with messages, an attachment, a link to
// a stored document and readings in the three sections and in the archive of
// the messages section. Everything is written in the tables, files, keys and
// data texts that the client reads.
#include "dataserver/store/block_table.h"
#include "dataserver/store/demo_office.h"
#include "dataserver/store/office_files.h"
#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra::server::demo {

namespace {

// The constants below are compared by address in WriteConversations, so a conversation must point
// at one of them and not at a copy. Shared decides whether WriteMessages records a reading for a
// message's author.
struct Section {
    const char* Table;
    const char* File;  // of the conversation table; the message tables lie beside it
    const char* Prefix;
    const char* AttachmentFolder;
    bool Shared;
};

const Section kMessages{"KOVRAMENSCTB", "Kovra\\Mensagens\\KovraConversas.Dat", "$CNV$",
                        "Kovra\\Anexos", false};
const Section kNotifications{"KOVRANOTIFCTB", "Kovra\\Notificacoes\\KovraNotificacoes.Dat", "$NTF$",
                             "Kovra\\Anexos", false};
const Section kAnnouncements{"KOVRAANUNCCTB", "Kovra\\Anuncios\\KovraAnuncios.Dat", "$ANC$",
                             "Kovra\\Anexos", true};
// The archive has the same key prefix as kMessages; the two are told apart by their table and
// files.
const Section kArchive{"KOVRAMENSCTB_ARQ", "Kovra\\Mensagens\\Arquivadas\\KovraConversas.Dat",
                       "$CNV$", "Kovra\\Mensagens\\Anexos", false};

struct Subject {
    int Code;
    const char* Text;
    int Periodicity;
    int Department;
};

const Subject kSubjects[] = {
    {1000, "Folha de Pagamento", 0, 1}, {1001, "Apura\xE7\xE3o de Impostos", 0, 2},
    {1002, "Balan\xE7o Anual", 1, 3},   {1003, "Admiss\xE3o de Funcion\xE1rio", 2, 1},
    {1004, "Avisos Gerais", 3, 2},
};

// An unknown code falls back to the first subject, so a mistyped code shows up as the wrong
// subject text and not as an error.
const Subject& SubjectByCode(int code) {
    for (const auto& subject : kSubjects) {
        if (subject.Code == code) return subject;
    }
    return kSubjects[0];
}

struct Attachment {
    const char* Name;
    std::string Content;
};

// ReplyTo is the number of an earlier message in the same conversation, counted from 1, or 0 for
// none. In the May payroll conversation the second message answers 1 and the third answers 2.
struct Message {
    int Author;
    double When;
    int Leading, Trailing, ReplyTo;
    std::string FileLink;
    std::vector<Attachment> Attachments;
    std::string Text;
    std::vector<int> SeenBy;  // besides the author (who saw his own message when posting)
};

// Month and Day are 0 where the period has none: the 2024 balance has only its year. Messages must
// hold at least one entry, because ConversationText reads the time of the last.
struct Conversation {
    const Section* Where;
    int Subject;
    const char* Complement;
    int Year, Month, Day;
    int Author;
    int Company;
    double Created;
    std::vector<Message> Messages;
};

// Entries are filled by position, so a field added to or moved in the structs above must be
// changed here too. Messages stand in posting order, as their place becomes their number.
std::vector<Conversation> Conversations() {
    return {
        {&kMessages,
         1000,
         "Confer\xEAncia da folha de maio",
         2025,
         5,
         0,
         1,
         1,
         At(2025, 6, 2, 9, 15),
         {{1,
           At(2025, 6, 2, 9, 16),
           1,
           0,
           0,
           "",
           {{"resumo_folha_maio.txt",
             "Resumo da folha de maio/2025\r\nTotal bruto: 48.250,00\r\n"}},
           "Bom dia, Daniel!\r\nSegue o resumo da folha de maio para confer\xEAncia.",
           {4}},
          {4, At(2025, 6, 2, 10, 2), 0, 0, 1, "", {}, "Recebido, confiro ainda hoje.", {1}},
          {1, At(2025, 6, 2, 16, 40), 100, 0, 2, "", {}, "Obrigada!", {}}}},
        {&kMessages,
         1001,
         "DAS de maio",
         2025,
         5,
         0,
         2,
         2,
         At(2025, 6, 3, 10, 20),
         {{2,
           At(2025, 6, 3, 10, 21),
           229,
           230,
           0,
           LinkedDocumentKey(),
           {},
           "A guia DAS de maio est\xE1 na biblioteca de arquivos.",
           {1}},
          {1, At(2025, 6, 3, 11, 5), 1, 0, 1, "", {}, "Perfeito, obrigado Bruno.", {}}}},
        {&kMessages,
         1002,
         "",
         2024,
         0,
         0,
         5,
         5,
         At(2025, 3, 28, 11, 30),
         {{5,
           At(2025, 3, 28, 11, 31),
           0,
           0,
           0,
           "",
           {},
           "O balan\xE7o de 2024 foi arquivado na biblioteca.\r\nQualquer d\xFA"
           "vida, estou \xE0 "
           "disposi\xE7\xE3o.",
           {}}}},
        {&kNotifications,
         1001,
         "Arquivo postado",
         2025,
         5,
         0,
         2,
         2,
         At(2025, 6, 3, 10, 16),
         {{2,
           At(2025, 6, 3, 10, 16),
           229,
           230,
           0,
           LinkedDocumentKey(),
           {},
           "Novo arquivo postado: DAS - Simples Nacional 05/2025.",
           {}}}},
        {&kAnnouncements,
         1004,
         "Feriado",
         0,
         0,
         0,
         1,
         1,
         At(2025, 6, 10, 8, 0),
         {{1,
           At(2025, 6, 10, 8, 1),
           201,
           0,
           0,
           "",
           {},
           "O escrit\xF3rio estar\xE1 fechado no feriado de 19/06.",
           {2}}}},
        {&kArchive,
         1003,
         "Admiss\xE3o de auxiliar de padaria",
         2025,
         3,
         10,
         1,
         1,
         At(2025, 3, 5, 14, 0),
         {{1,
           At(2025, 3, 5, 14, 1),
           0,
           0,
           0,
           "",
           {},
           "Favor enviar os documentos do novo funcion\xE1rio at\xE9 sexta.",
           {4}},
          {4, At(2025, 3, 6, 9, 30), 0, 0, 1, "", {}, "Documentos enviados.", {1}}}},
    };
}

// The key joins the section prefix, subject, company, period, author and creation time. It must
// differ within a table: Insert would keep the first record and ignore a second with the same key.
// It starts with "$", so AlternateKey gives it no second form.
std::string KeyOf(const Conversation& c) {
    return std::string(c.Where->Prefix) + "_" + Digits(c.Subject, 6) + "_" + Digits(c.Company, 6) +
           "_" + Digits(c.Year, 4) + Digits(c.Month, 2) + Digits(c.Day, 2) + "_" +
           UserKey(c.Author) + "_" + PostingDigits(c.Created);
}

// Cuts at the last backslash, the separator used in the client's file names:
// "Kovra\Mensagens\KovraConversas.Dat" gives "Kovra\Mensagens".
std::string FolderOf(const Section& section) {
    std::string file = section.File;
    return file.substr(0, file.find_last_of('\\'));
}

// Subject, author and company names are written out beside their codes, and the list ends with the
// number of messages and the time of the last one. These are fixed at the time of writing, so they
// have to match the messages that WriteMessages stores. The values are told apart by position, so
// their order must stay.
std::string ConversationText(const Conversation& c) {
    const auto& subject = SubjectByCode(c.Subject);
    const auto& company = CompanyByCode(c.Company);
    return QuotedList(
        "", {RealText(c.Created), std::to_string(c.Subject), subject.Text, c.Complement,
             std::to_string(subject.Department), std::to_string(c.Year), std::to_string(c.Month),
             std::to_string(c.Day), UserKey(c.Author), UserByNumber(c.Author).Name,
             std::to_string(c.Company), company.Name, DisplayName(company), CnpjOf(company),
             std::to_string(c.Messages.size()), RealText(c.Messages.back().When)});
}

// Builds a header part, one part for each attachment and then the message text. The parts end in
// "%m%j", while line breaks inside the message become "&m&j", so the two cannot be confused: a
// text of two lines "a" and "b" is written as "a&m&jb".
std::string MessageText(const Message& m) {
    std::string text =
        QuotedList("!@#$%KOVRAMENSIDVDADOSDIV%$#@!",
                   {UserKey(m.Author), RealText(m.When), std::to_string(m.Leading),
                    std::to_string(m.Trailing), std::to_string(m.ReplyTo), m.FileLink}) +
        "%m%j";
    int number = 0;
    for (const auto& attachment : m.Attachments) {
        text += QuotedList("!@#$%KOVRAMENSIDVANEXOS%$#@!",
                           {std::to_string(++number), std::to_string(attachment.Content.size()),
                            attachment.Name}) +
                "%m%j";
    }
    return text +
           "!@#$%KOVRAMENSIDVMENSAGEM%$#@!=" + ReplaceText(m.Text, "\r\n", "&m&j", false, true);
}

// The key starts with the message number in ten digits, so AlternateKey turns it round to begin
// with "USR" and the user. CountKeys can then count by message or, through the alternate key, by
// user. A second reading of the same message by the same user finds the key taken and changes
// nothing.
void WriteReading(BlockTable& readings, int message, int user, double when) {
    auto key = Digits(message, 10) + "USR" + UserKey(user);
    readings.Insert(key, QuotedList("", {std::to_string(message), UserKey(user), RealText(when)}),
                    IdMode::None, 0);
}

// Creates two tables for a conversation: one for its messages and one, with "HV" added to the
// name, for the readings. The names contain the conversation's key, which ties them to its record.
void WriteMessages(const std::filesystem::path& root, const Conversation& c, const std::string& key,
                   BlockTable& section) {
    auto base = FolderOf(*c.Where) + "\\KovraConversaID_" + key;
    auto messages = OpenTable(root, "KovraConversaID_" + key, base + ".dat");
    auto readings = OpenTable(root, "KovraConversaID_" + key + "HV", base + "HV.dat");
    // Lets ChildOf on the section's table lead from the conversation's key to its message table.
    section.LinkChild(key, {messages->Name(), messages->ClientFile()});
    for (const auto& m : c.Messages) {
        // Messages have no key and are numbered by Sequence, so a new table gives 1, 2, 3. That
        // number goes into the reading keys and attachment names, and is what ReplyTo refers to.
        int number = messages->Insert("", MessageText(m), IdMode::Sequence, 0).Id;
        // The author's reading carries the posting time itself; viewers get a slightly later one.
        // In a shared section the author gets none, but the listed viewers still do.
        if (!c.Where->Shared) WriteReading(*readings, number, m.Author, m.When);
        for (int viewer : m.SeenBy)
            WriteReading(*readings, number, viewer, m.When + 0.01);
        // Restarts for each message, so an attachment is identified by its message number and its
        // own number together.
        int attachment = 0;
        for (const auto& a : m.Attachments) {
            WriteOfficeFile(root,
                            std::string(c.Where->AttachmentFolder) + "\\KovraConversaID_" + key +
                                "MSG" + Digits(number, 6) + "ANX" + Digits(++attachment, 6) +
                                ".dat",
                            a.Content);
        }
    }
}

// Unique makes the identifier equal the subject code, as KeyNumber reads it back from the digits
// of the key: subject 1000 gets identifier 1000 while no other record has it.
void WriteSubjects(const std::filesystem::path& root) {
    auto table = OpenTable(root, "KOVRAASSUNTOS", "Kovra\\KovraAssuntos\\KovraAssuntos.Dat");
    for (const auto& s : kSubjects) {
        table->Insert(
            Digits(s.Code, 10),
            QuotedList("", {s.Text, std::to_string(s.Periodicity), std::to_string(s.Department)}),
            IdMode::Unique, 0);
    }
}

// The list has to cover the authors and viewers used in Conversations, now 1, 2, 4 and 5.
// Identifiers stay 0, so these records are found by their user key.
void WriteMessagingUsers(const std::filesystem::path& root) {
    auto table = OpenTable(root, "KOVRAUSUARIOS", "Kovra\\KovraUsuarios\\KovraUsuario.Dat");
    for (int number : {1, 2, 4, 5}) {
        table->Insert(UserKey(number), QuotedList("", {UserByNumber(number).Name}), IdMode::None,
                      0);
    }
}

}  // namespace

// Goes section by section, so a section's table is opened once and takes the conversations that
// point to it. The list is built anew on each pass, and the range loop keeps it alive until the
// pass ends.
void WriteConversations(const std::filesystem::path& root) {
    WriteSubjects(root);
    WriteMessagingUsers(root);
    for (const auto* section : {&kMessages, &kNotifications, &kAnnouncements, &kArchive}) {
        auto table = OpenTable(root, section->Table, section->File);
        for (const auto& c : Conversations()) {
            if (c.Where != section) continue;
            auto key = KeyOf(c);
            // The conversation's own record goes in first, then its messages and the link to them
            // under the same key.
            table->Insert(key, ConversationText(c), IdMode::None, 0);
            WriteMessages(root, c, key, *table);
        }
    }
}

}  // namespace kovra::server::demo

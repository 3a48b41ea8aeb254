/*
 * Builds the benchmark office through the ordinary table classes. GenerateOffice opens the section
 * tables first, then for each index picks a section, builds a conversation record, inserts it and
 * posts its messages. Every value comes from the loop indexes and the OfficeShape, so two runs
 * with the same shape ask for the same records. A refused open or insert throws and leaves what
 * was already written in place. NoOpRoundTrip stands apart and supplies the time unit the
 * benchmarks divide by.
 */
#include "bench/messaging/office_generator.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "dataclient/tcd.h"
#include "foundation/date_time.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_folder.h"
#include "messaging/kovra_visualizacao_mensagens.h"

namespace kovra {

namespace {

// Integer cut-offs on the index, so each section gets one contiguous run. With n = 1000, indexes 0
// to 499 go to section 0, 500 to 799 to section 1 and 800 to 999 to section 2. Small offices round
// down: n = 1 makes both cut-offs 0 and the single conversation lands in section 2.
tKovraSecaoConversas& SectionFor(tBlocoRegKovraConversasCtb& sections, int32_t i, int32_t n) {
    if (i < n / 2) return *sections.Section(0);
    if (i < n * 8 / 10) return *sections.Section(1);
    return *sections.Section(2);
}

tRegKovraConversa NewConversation(const tBlocoRegKovraConversa& table, int32_t i,
                                  const OfficeShape& shape) {
    tRegKovraConversa c;
    // Dates count in days, so i / 1440.0 puts conversations one minute apart.
    c.Created = DateTimeFromParts(2025, 1, 2, 8, 0, 0) + i / 1440.0;
    c.SubjectCode = 1000 + i % 7;
    c.SubjectText = "Assunto " + std::to_string(c.SubjectCode);
    c.SubjectComplement = "Compet\xEAncia de " + std::to_string(1 + i % 12) + "/2025";
    c.Department = static_cast<int16_t>(1 + i % 3);
    c.Year = 2025;
    c.Month = static_cast<uint8_t>(1 + i % 12);
    // A third of them opened by the reader, the rest by two colleagues.
    const int32_t author = i % 3 == 0 ? shape.Reader : 2 + i % 2;
    // Because author and department both follow i % 3, the reader's conversations are exactly
    // those of department 1. For the others i % 2 picks the user: i = 1 gives user 3, i = 2 gives
    // user 2.
    c.Author = UserKey(author);
    c.AuthorName = "USU\xC1RIO " + std::to_string(author);
    c.Company = {1 + i % 12, "EMPRESA " + std::to_string(1 + i % 12) + " LTDA",
                 "Empresa " + std::to_string(1 + i % 12), "11222333000181"};
    // The key is computed from the record itself, so this stays after the other fields are filled.
    c.Key = table.ConversationKeyOf(c);
    return c;
}

void PostMessages(TCD& client, tKovraSecaoConversas& section, const tRegKovraConversa& c,
                  const OfficeShape& shape) {
    // The message table and the readings table are addressed by the same folder and conversation
    // key, and both must be open before the loop inserts anything.
    tBlocoRegKovraMensagemIndividual messages(&client);
    messages.SetConversationKey(c.Key);
    messages.SetFolder(section.Active->FileName);
    tBlocoRegKovraVisualizacaoMensagens readings(&client);
    readings.SetFolder(messages.Folder());
    readings.SetConversationKey(c.Key);
    if (!messages.OpenMessages(false, false) || !readings.OpenReadings(false, false) ||
        !messages.LinkToConversation(section.Active->TableName())) {
        throw std::runtime_error("could not open the tables of " + c.Key);
    }
    for (int32_t m = 0; m < shape.MessagesEach; ++m) {
        tKovraMensagemIndividual message;
        // Even messages come from colleagues and odd ones from the reader. For m = 0, 2, 4 the
        // colleague is user 2, 4, 3, and then the cycle repeats.
        const int32_t writer = m % 2 == 0 ? 2 + m % 3 : shape.Reader;
        message.Author = UserKey(writer);
        // One second per message, so up to 59 messages stay within the minute before the next
        // conversation's creation time.
        message.When = c.Created + (m + 1) / 86400.0;
        message.Text = "Mensagem " + std::to_string(m + 1) +
                       " do t\xF3pico.\r\nSegue o documento do m\xEAs para confer\xEAncia.";
        int32_t handle = 0;
        int32_t number = 0;
        if (!messages.InsertMessage(message, handle, number)) {
            throw std::runtime_error("message refused in " + c.Key);
        }
        if (!section.Shared) readings.RecordSeen(number, message.Author, message.When);
        // The reader has seen only colleagues' messages from the first half. With 20 messages
        // those are m = 0, 2, 4, 6 and 8, which leaves 10 to 18 even as unread ones.
        if (writer != shape.Reader && m < shape.MessagesEach / 2) {
            readings.RecordSeen(number, UserKey(shape.Reader), message.When);
        }
    }
}

}  // namespace

GeneratedOffice GenerateOffice(TCD& client, const OfficeShape& shape) {
    GeneratedOffice made;
    // Taken before the sections are opened, so Requests includes the opening calls as well as the
    // inserts.
    const int32_t before = client.RequestCounter();
    tBlocoRegKovraConversasCtb sections(&client);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (!sections.OpenSectionTable(*sections.Section(s), false)) {
            throw std::runtime_error("could not open " + sections.Section(s)->TableName);
        }
    }
    for (int32_t i = 0; i < shape.Conversations; ++i) {
        tKovraSecaoConversas& section = SectionFor(sections, i, shape.Conversations);
        tRegKovraConversa c = NewConversation(*section.Active, i, shape);
        if (!section.Active->InsertConversation(c)) {
            throw std::runtime_error("conversation refused: " + c.Key);
        }
        PostMessages(client, section, c, shape);
        ++made.Conversations;
        made.Messages += shape.MessagesEach;
    }
    made.Requests = client.RequestCounter() - before;
    return made;
}

double NoOpRoundTrip(TCD& client, int times) {
    tBlocoRegKovraConversasCtb sections(&client);
    tBlocoRegKovraConversaLock& locks = *sections.Section(0)->ActiveLock;
    locks.OpenLocks();
    // These 50 calls are left out of the timing. The result is a mean over times calls, which must
    // be above zero because it is the divisor.
    for (int i = 0; i < 50; ++i)
        locks.GetInfo();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        locks.GetInfo();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

}  // namespace kovra

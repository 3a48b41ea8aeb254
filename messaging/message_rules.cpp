#include "messaging/message_rules.h"

#include <algorithm>

#include "foundation/emoji_table.h"
#include "foundation/obj_registro.h"
#include "foundation/text_rules.h"
#include "messaging/conversation_texts.h"

namespace kovra {

namespace {

int64_t& Limit() {
    static int64_t limit = int64_t{1024} * 1024 * 1024;
    return limit;
}

}  // namespace

std::string CheckTextMessage(const tKovraMensagemIndividual& message) {
    // Line breaks alone carry nothing either.
    const bool blank = message.Text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank && message.LeadingIcon <= 0 && message.TrailingIcon <= 0)
        return "Nenhum dado foi informado.\r";
    return {};
}

std::string CheckAttachmentMessage(const tKovraMensagemIndividual& message) {
    if (message.Attachments.Count() == 0) return "Anexo n\xE3o informado.\r";
    return {};
}

EmojiChoices& EmojiChoices::Run() {
    static EmojiChoices choices;
    return choices;
}

std::vector<int32_t> OfferedEmojis() {
    std::vector<int32_t> numbers;
    const tIDsBlueEmoji& table = tIDsBlueEmoji::Instance();
    for (int32_t i = 1; i <= table.Count(); ++i) {
        const int32_t number = table.IdAt(i);
        if (number == tIDsBlueEmoji::kAttachment || number == tIDsBlueEmoji::kKeyLeading ||
            number == tIDsBlueEmoji::kKeyTrailing)
            continue;
        numbers.push_back(number);
    }
    return numbers;
}

std::string StatusPictureName(bool own, bool sharedReadings, bool seenByViewer, bool seenByAnyone) {
    if (sharedReadings) return seenByAnyone ? "" : "BLUE_CLOCK1";
    if (own || seenByViewer) return {};
    return "BLUE_NEWBANNER";
}

std::string QuoteText(std::string_view text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n')
            line += "  ";
        else
            line += text[i];
    }
    return Trim(line);
}

MessageMeasures MeasuresForWidth(int width) {
    MessageMeasures measures;
    measures.L = std::max(38, width / 10);
    measures.M = std::max(0, (width - measures.L) / 5 * 3);
    return measures;
}

int64_t AttachmentSizeLimit() {
    return Limit();
}

void SetAttachmentSizeLimit(int64_t bytes) {
    Limit() = bytes;
}

int64_t StoredAttachmentSizeLimit() {
    constexpr int64_t kMegabyte = int64_t{1024} * 1024;
    constexpr int32_t kDefaultMegabytes = 1024;
    tObjRegistro registry;
    registry.KeyPath += "\\KOVRA";
    if (!registry.OpenExisting()) return kDefaultMegabytes * kMegabyte;
    const int32_t megabytes = registry.ReadInteger("LIMITEANEXOMB", kDefaultMegabytes);
    registry.Close();
    return (megabytes > 0 ? megabytes : kDefaultMegabytes) * kMegabyte;
}

std::string AttachmentTooLargeText(std::string_view path, int64_t limit) {
    return "Arquivo grande demais para anexar (limite de " + FileSizeText(limit) + ") :\r\r" +
           std::string(path);
}

}  // namespace kovra

/*
 * Composes the display texts for a conversation's header, its new-message notice and file sizes.
 * Stored texts are trimmed before they are joined, so padding does not end up between the
 * separators.
 */
#include "messaging/conversation_texts.h"

#include "foundation/counted_words.h"
#include "foundation/file_store_codes.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;

std::string Grouped(int decimals, double value) {
    return Trim(FormatDecimal(40, decimals, value));
}

}  // namespace

std::string ConversationSubjectHeader(const tRegKovraConversa& conversation) {
    std::string text = tIDsArqDivDepto::Instance().TextOf(conversation.Department) + ";  " +
                       Trim(conversation.SubjectText);
    const std::string complement = Trim(conversation.SubjectComplement);
    // A complement of blanks only is left out together with its separator.
    if (!complement.empty()) text += ";  " + complement;
    return text;
}

std::string ConversationCompanyHeader(const tRegKovraConversa& conversation) {
    const tKovraEmpresa& company = conversation.Company;
    // Without a real company there is no header at all, not even the line break.
    if (company.Code <= 0) return {};
    return std::to_string(company.Code) + ";  " + Trim(company.Name) + "\r" +
           Trim(company.Identifier) + "  " + TrimRight(company.DisplayName);
}

std::string NewMessagesCaption(int32_t count, bool sharedReadings) {
    if (count <= 0) return {};
    // With shared readings, 1 gives "1 Não Lida" and 3 gives "3 Não Lidas".
    if (sharedReadings) return std::to_string(count) + " N\xE3o " + PluralWord("Lida", count > 1);
    return CountText(count, "Nova Mensagem");
}

std::string FileSizeText(int64_t bytes) {
    // Limits are exclusive: 1023 stays in bytes and 1024 becomes KB. 1536 / 1024 gives 1.5 KB; MB
    // is the largest unit, so 5 GiB counts as 5120 MB.
    if (bytes < kKiB) return Grouped(0, static_cast<double>(bytes)) + " Bytes";
    if (bytes < kMiB) return Grouped(1, static_cast<double>(bytes) / kKiB) + " KB";
    return Grouped(1, static_cast<double>(bytes) / kMiB) + " MB";
}

}  // namespace kovra

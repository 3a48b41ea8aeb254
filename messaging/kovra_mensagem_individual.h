#pragma once
// tKovraMensagemIndividual: one message of a conversation, and its data text.
// The data text is a small key=value document whose lines are joined by
// "%m%j": the message's fields, one line per attachment, and last the text,
// whose line breaks are written as "&m&j".
//
// Reading takes the text as everything after its marker, so a text that
// holds "%m%j" (or anything else but "&m&j") comes back as typed; every form
// of line break (CR LF, LF, CR) is written as "&m&j" and reads back as CR LF.
//
// Thread rules: none of its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/kovra_anexos.h"

namespace kovra {

inline constexpr std::string_view kMessageFieldsMarker = "!@#$%KOVRAMENSIDVDADOSDIV%$#@!";
inline constexpr std::string_view kMessageAttachmentMarker = "!@#$%KOVRAMENSIDVANEXOS%$#@!";
inline constexpr std::string_view kMessageTextMarker = "!@#$%KOVRAMENSIDVMENSAGEM%$#@!";
inline constexpr std::string_view kMessageLineJoin = "%m%j";
inline constexpr std::string_view kMessageTextBreak = "&m&j";

class tKovraMensagemIndividual {
  public:
    tKovraMensagemIndividual() = default;
    tKovraMensagemIndividual(const tKovraMensagemIndividual&) = delete;
    tKovraMensagemIndividual& operator=(const tKovraMensagemIndividual&) = delete;

    std::string Author;  // user key of the writer
    double When = 0;
    int32_t LeadingIcon = 0;  // emoji icon numbers; 0 = none
    int32_t TrailingIcon = 0;
    std::string Text;
    int32_t ReplyTo = 0;   // message number quoted; 0 = none
    std::string FileLink;  // key of a stored file of the file store; empty = none
    tBlocoRegKovraAnexos Attachments;

    // Every field and the attachment entries; the attachment list's
    // conversation key, message number and folder stay.
    void Clear();
    // The fields and the attachment entries (without loaded contents).
    void CopyFrom(const tKovraMensagemIndividual& other);

    std::string ToDataText() const;
    // Clears, then reads the fields, the attachment entries and the text.
    void FromDataText(std::string_view data);
};

// Every CR LF, lone CR and lone LF as "&m&j", and back (to CR LF).
std::string EncodeMessageText(std::string_view text);
std::string DecodeMessageText(std::string_view stored);

}  // namespace kovra

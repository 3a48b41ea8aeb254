#pragma once
// Rules of the conversation window that need no window: the checks of the
// message and attachment dialogs, the emojis proposed during the run, the
// status picture of a message row, the quoted text, the row measures and the
// size limit of an attachment read into memory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/kovra_mensagem_individual.h"

namespace kovra {

// "Nenhum dado foi informado.\r" when the trimmed text is empty and neither
// emoji is chosen; empty when the message may be posted.
std::string CheckTextMessage(const tKovraMensagemIndividual& message);
// "Anexo não informado.\r" without attachments; empty otherwise.
std::string CheckAttachmentMessage(const tKovraMensagemIndividual& message);

// The leading and trailing emojis last chosen in a message dialog; they last
// until the program ends.
struct EmojiChoices {
    int32_t Leading = 1;
    int32_t Trailing = 3;
    static EmojiChoices& Run();
};

// The emojis the chooser offers, in table order: all but the attachment,
// key and books emojis.
std::vector<int32_t> OfferedEmojis();

// The picture in a row's status column; empty for none.
std::string StatusPictureName(bool own, bool sharedReadings, bool seenByViewer, bool seenByAnyone);

// A quoted text on one line: every line break two blanks, trimmed.
std::string QuoteText(std::string_view text);

// L: the status column, a tenth of the width and at least 38; M: the box,
// three fifths of what is left.
struct MessageMeasures {
    int L = 0;
    int M = 0;
};
MessageMeasures MeasuresForWidth(int width);

// Attachments are read whole into memory: larger files are refused.
int64_t AttachmentSizeLimit();
void SetAttachmentSizeLimit(int64_t bytes);
// The workstation's limit in MB, setting "\KOVRA", value "LIMITEANEXOMB";
// the built-in 1 GiB when it is unset or not above 0.
int64_t StoredAttachmentSizeLimit();
// The refusal, naming the file and the limit.
std::string AttachmentTooLargeText(std::string_view path, int64_t limit);

}  // namespace kovra

// The checks of the subject data window and the refusals of the subject list.
#include <string>

#include "foundation/text_rules.h"
#include "messaging/kovra_assunto.h"
#include "messaging/single_line.h"

namespace kovra {

// An edited subject skips the code checks and keeps its key. The text is cleaned in the caller's
// own object even when messages come back, so what is stored later is what was checked.
std::string ValidateSubject(tRegKovraAssunto& subject, bool isNew,
                            const tBlocoRegKovraAssunto& block) {
    std::string messages;
    if (isNew) {
        if (subject.Code <= 0) {
            messages += "Identificador n\xE3o informado ou inv\xE1lido.\r";
        } else if (tBlocoRegKovraAssunto::IsBuiltIn(subject.Code)) {
            messages += "Identificadores abaixo de 1000 s\xE3o reservados.\r";
        } else if (block.PositionOfId(subject.Code) >= 0) {
            messages += "Identificador j\xE1 utilizado.\r";
        } else {
            // Reached only when the three code checks pass, so a refused new code leaves the key
            // as it came.
            subject.Key = tBlocoRegKovraAssunto::CodeKey(subject.Code);
        }
    }
    subject.Text = Trim(SingleLine(subject.Text));
    // Counts bytes after trimming: "ab" with spaces around it has two and is refused.
    if (subject.Text.size() < 3) messages += "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\r";
    if (subject.Department == 0) messages += "Departamento n\xE3o informado.\r";
    return messages;
}

std::string BuiltInSubjectRefusal(int32_t code, bool deleting) {
    // Code 999 gets a refusal, 1000 gets the empty text.
    if (!tBlocoRegKovraAssunto::IsBuiltIn(code)) return {};
    return deleting ? "Identificador Original do Sistema. N\xE3o pode ser Exclu\xED"
                      "do."
                    : "Identificador Original do Sistema. N\xE3o pode ser Alterado.";
}

}  // namespace kovra

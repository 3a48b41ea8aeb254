/*
 * Runs a modal search over the messages of one conversation: a text prompt, repeated until its
 * input passes the field check, then a result list whose chosen row gives the returned number.
 * Cancelling either window returns 0.
 */
#include "messaging/ui/simple_search.h"

#include <QInputDialog>

#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_pesquisa.h"
#include "messaging/ui/wide_search_form.h"
#include "uikit/qt_text.h"

namespace kovra {

int32_t RunSimpleSearch(const tBlocoRegKovraMensagemIndividual& messages,
                        tBlocoRegKovraUsuarios* users, std::string& lastText, QWidget* parent) {
    QInputDialog ask(parent);
    ask.setObjectName("Procura");
    ask.setWindowTitle("Procura");
    ask.setLabelText("Texto");
    ask.setTextValue(ToQString(lastText));
    // A text the search cannot look for is told, and asked again as typed.
    std::optional<std::string> checked;
    while (!checked) {
        if (ask.exec() != QDialog::Accepted) return 0;
        checked = CheckedLine(kSearchTextField, ask.textValue().trimmed());
    }
    const std::string text = *checked;
    if (text.empty()) return 0;
    // Kept before the search runs, so the text is proposed again even when the result list is
    // cancelled. A cancelled or blank prompt leaves the earlier text.
    lastText = text;
    tBlocoRegKovraMensagensEncontradas found(users);
    found.SetSearchText(text);
    found.SearchTable(messages, -1);
    TKovraResultadoProcuraForm results(found, parent);
    if (results.exec() != QDialog::Accepted) return 0;
    const tRegKovraMensagemEncontrada* chosen = results.Selected();
    return chosen != nullptr ? chosen->Number : 0;
}

}  // namespace kovra

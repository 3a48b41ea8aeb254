/*
 * Passes messages and questions from the core to the functions of the same name in qvMensagens,
 * arguments unchanged, and returns their answers as they come. It keeps no state of its own.
 */
#include "uikit/qt_message_port.h"

#include "uikit/qv_mensagens.h"

namespace kovra {

void QtMessagePort::Show(char kind, std::string_view text, bool highlight, int top, int left) {
    qvMensagens::Show(kind, text, highlight, top, left);
}

bool QtMessagePort::Ask(char kind, std::string_view text, bool highlight, int top, int left) {
    return qvMensagens::Ask(kind, text, highlight, top, left);
}

bool QtMessagePort::AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                                bool doubleCheck) {
    return qvMensagens::AskWithCare(kind, text, highlight, top, left, doubleCheck);
}

}  // namespace kovra

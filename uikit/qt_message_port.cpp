#include "uikit/qt_message_port.h"

#include "uikit/qv_mensagens.h"

namespace kovra {

void QtMessagePort::Show(char kind, std::string_view text, bool highlight, int top, int left) {
    ShowMessageDialog(kind, text, highlight, top, left);
}

bool QtMessagePort::Ask(char kind, std::string_view text, bool highlight, int top, int left) {
    return AskMessageDialog(kind, text, highlight, top, left);
}

bool QtMessagePort::AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                                bool doubleCheck) {
    return AskWithCareMessageDialog(kind, text, highlight, top, left, doubleCheck);
}

}  // namespace kovra

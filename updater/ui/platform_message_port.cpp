/*
 * Shows each message as a modal QMessageBox, with the icon and title chosen by the one-letter
 * kind. Both questions go through AskYesNo and differ only in the button that Enter presses: yes
 * for Ask, no for AskWithCare. The highlight, position and double-check arguments have no effect
 * here.
 */
#include "updater/ui/platform_message_port.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "uikit/qt_text.h"

namespace kovra::updater {

namespace {

QMessageBox::Icon IconOf(char kind) {
    switch (kind) {
        case 'W':
            return QMessageBox::Warning;
        case 'E':
            return QMessageBox::Critical;
        case 'C':
            return QMessageBox::Question;
        default:
            return QMessageBox::Information;
    }
}

// "\r" separates the system's lines.
QString Lines(std::string_view text) {
    QString shown = ToQString(text);
    // The pair must be replaced first, or each "\r\n" would become two line breaks. "a\r\nb\rc"
    // shows as three lines.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    return shown;
}

bool AskYesNo(char kind, std::string_view text, bool noIsDefault) {
    QMessageBox box(IconOf(kind), ToQString(MessageKindTitle(kind)), Lines(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(ToQString("&N\xE3o"), QMessageBox::NoRole);
    box.setDefaultButton(noIsDefault ? no : yes);
    // Escape and closing the box count as no, so the answer is true only when yes itself was
    // pressed.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace

void PlatformMessagePort::Show(char kind, std::string_view text, bool, int, int) {
    QMessageBox box(IconOf(kind), ToQString(MessageKindTitle(kind)), Lines(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool PlatformMessagePort::Ask(char kind, std::string_view text, bool, int, int) {
    return AskYesNo(kind, text, false);
}

bool PlatformMessagePort::AskWithCare(char kind, std::string_view text, bool, int, int, bool) {
    return AskYesNo(kind, text, true);
}

}  // namespace kovra::updater

/*
 * Shows one text in a modal QMessageBox, choosing icon and title from the kind, and returns once
 * the user has closed it.
 */
#include "uikit/platform_message.h"

#include <QApplication>
#include <QMessageBox>

#include "foundation/text_rules.h"
#include "uikit/qt_text.h"

namespace kovra {

void ShowPlatformMessage(std::string_view kind, std::string_view text) {
    // Trimming only decides whether there is anything to show; the message itself keeps its outer
    // blanks.
    const QString shown = ToQString(text).trimmed();
    if (shown.isEmpty()) return;
    const char letter = kind.empty() ? 'I' : UpperText(kind.substr(0, 1))[0];
    QMessageBox::Icon icon = QMessageBox::Information;
    const char* title = "Informa\xE7\xE3o";
    switch (letter) {
        case 'W':
            icon = QMessageBox::Warning;
            title = "Advert\xEAncia";
            break;
        case 'E':
            icon = QMessageBox::Critical;
            title = "Erro";
            break;
        case 'C':
            icon = QMessageBox::Question;
            title = "Confirma\xE7\xE3o";
            break;
        default:
            break;
    }
    QString message = ToQString(text);
    // The pairs go first: replacing single returns first would turn "\r\n" into two line breaks.
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The active window becomes the parent; without one the box stands alone.
    QMessageBox box(icon, ToQString(title), message, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("platformMessage"));
    box.exec();
}

}  // namespace kovra

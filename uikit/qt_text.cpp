/*
 * Converts texts between cp1252 and QString by way of UTF-8. A typed field also goes through its
 * check in the core, whose message is shown as an error on failure.
 */
#include "uikit/qt_text.h"

#include "foundation/code_page.h"
#include "foundation/message_port.h"

namespace kovra {

QString ToQString(std::string_view cp1252) {
    const std::string utf8 = Utf8Text(cp1252);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Cp1252Text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

namespace {

std::optional<std::string> Checked(const FieldCheck& check) {
    if (check.Passed()) return check.Text;
    ShowError(check.Message);
    return std::nullopt;
}

}  // namespace

// The check gets the typed text as UTF-8; what comes back is the check's own Text, not the typed
// string.
std::optional<std::string> CheckedLine(const TextField& field, const QString& typed) {
    return Checked(CheckLineField(field, typed.toStdString()));
}

std::optional<std::string> CheckedText(const TextField& field, const QString& typed) {
    return Checked(CheckTextField(field, typed.toStdString()));
}

}  // namespace kovra

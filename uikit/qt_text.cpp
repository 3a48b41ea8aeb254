#include "uikit/qt_text.h"

#include "foundation/code_page.h"

namespace kovra {

QString ToQString(std::string_view cp1252) {
    const std::string utf8 = Utf8Text(cp1252);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Cp1252Text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace kovra

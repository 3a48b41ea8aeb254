// The one crossing between the system's cp1252 texts and Qt's QString.
// Widgets show and take QStrings; everything below them holds cp1252 bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace kovra {

// Every cp1252 byte has its character; the five bytes cp1252 leaves
// undefined show as U+FFFD.
QString ToQString(std::string_view cp1252);

// A character cp1252 cannot hold becomes "?". Callers that must not change a
// text silently check it first (the field checks of the core).
std::string FromQString(const QString& text);

}  // namespace kovra

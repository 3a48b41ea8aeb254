// The one crossing between the system's cp1252 texts and Qt's QString.
// Widgets show and take QStrings; everything below them holds cp1252 bytes.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/field_checks.h"

namespace kovra {

// Every cp1252 byte has its character; the five bytes cp1252 leaves
// undefined show as U+FFFD.
QString ToQString(std::string_view cp1252);

// A character cp1252 cannot hold becomes "?". Callers that must not change a
// text silently check it first (the field checks of the core).
std::string FromQString(const QString& text);

// The cp1252 text of a field as typed, after the field's check of the core
// (foundation/field_checks.h): nothing after the check's message was shown as
// an error, so the dialog stays open with the text for editing.
std::optional<std::string> CheckedLine(const TextField& field, const QString& typed);
// The same for a text of several lines (a message).
std::optional<std::string> CheckedText(const TextField& field, const QString& typed);

}  // namespace kovra

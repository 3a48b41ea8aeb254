#pragma once
// Multi-line texts inside one-line stored values: every line break, whatever
// its form (CR LF, a lone LF, a lone CR), is written as an escape of four
// characters, and the escape reads back as CR LF. A text typed on any system
// therefore keeps its lines instead of having its breaks removed (the writer
// of quoted lists drops bare CR and LF).

#include <string_view>

#include "dataclient/data_text.h"  // EscapeLineBreaks, UnescapeLineBreaks

namespace kovra {

// The escape of the identifiers' message and of the lines of a stored file's data text.
inline constexpr std::string_view kLineEscape = "%m%j";
// The escape of a stored file's observations, which sit inside one of those lines.
inline constexpr std::string_view kObservationsLineEscape = "$m$j";

}  // namespace kovra

#include "protocol/child_info.h"

#include <algorithm>

#include "foundation/comma_list.h"
#include "foundation/number_text.h"

namespace kovra {

namespace {
// The marker and the one separator character after it.
constexpr size_t kChildInfoPrefix = 11;
}  // namespace

// The stamp is everything after the first comma, so that a decimal comma survives.
bool tRegDadosCompartilhados::ParseChildInfo(std::string_view line) {
    if (!line.starts_with(kChildInfoMarker)) return false;
    const std::string_view fields = line.substr(std::min(line.size(), kChildInfoPrefix));
    ChildCount = IntFromText(FieldOf(1, fields, ',', true));
    const size_t comma = fields.find(',');
    ChildStamp = comma == std::string_view::npos ? 0.0 : RealFromText(fields.substr(comma + 1));
    return true;
}

}  // namespace kovra

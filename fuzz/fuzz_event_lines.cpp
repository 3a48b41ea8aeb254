// Data-event replies and child-block info lines as the data server might send them.
#include <cstdint>
#include <string_view>

#include "protocol/child_info.h"
#include "protocol/data_events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kovra::tBlocoRegEventoDadosComp events;
    // Both parsers run on the same object, so the second meets the state the first left behind.
    events.ParseEvents(text);
    events.ParseEventLine(text);
    // Copied before the ageing passes, so CopyTo meets the list as the parsers left it.
    kovra::tBlocoRegEventoDadosComp copy;
    events.CopyTo(copy);
    for (int pass = 0; pass < 5; ++pass)
        events.AgeEvents(4, true);
    for (int32_t i = 0; i < copy.Count(); ++i)
        (void)copy.EventKey(i);
    kovra::tRegDadosCompartilhados info;
    info.ParseChildInfo(text);
    return 0;
}

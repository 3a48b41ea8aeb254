// tBlocoRegEventoDadosComp: the data events that the data server reported for a table, one
// per record, parsed from the marked lines of an event reply.
//
// Each record owns its Key text; the block releases it when the record is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/data_block.h"

namespace kovra {

// The text that opens every event line, compared exactly at the start of the line.
inline constexpr std::string_view kEventLineMarker = "@!&EVTDADOSCOMP*&%=";

struct tRegEventoDadosComp {
    int32_t Handle;
    int32_t Id;
    std::string* Key;  // owned by the block
    int16_t Kind;
    int32_t Age;
};

class tBlocoRegEventoDadosComp : public tBlocoDados {
  public:
    tBlocoRegEventoDadosComp();
    ~tBlocoRegEventoDadosComp() override;

    tRegEventoDadosComp* Event(int32_t i);
    const tRegEventoDadosComp* Event(int32_t i) const;
    // The key of event i; empty when there is no such event.
    std::string EventKey(int32_t i) const;

    // Appends one event; answers false (and adds nothing) for a line without the marker.
    bool ParseEventLine(std::string_view line);
    // Parses each line of a text (CR LF, LF or CR breaks); answers the events added.
    int32_t ParseEvents(std::string_view text);
    // Events younger than limit stay (one pass older when increment is set); others go.
    void AgeEvents(int32_t limit, bool increment);

    void OnRemoving(char* record) override;
    char* Receive(const char* record) override;
};

}  // namespace kovra

/*
 * Holds the process-wide arguments and version texts in one ProgramInfo and formats the
 * allocator's counters as text. The setters and VersionString take its lock, while
 * ProgramArguments hands out a reference without it, so the arguments must be set before other
 * threads read them.
 */
#include "foundation/program_info.h"

#include <malloc.h>

#include <map>
#include <mutex>

#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

struct ProgramInfo {
    std::mutex lock;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> versions;  // keys upper-cased
};

ProgramInfo& Info() {
    // Built on first use, so a call made during the start-up of other static objects still finds
    // it constructed.
    static ProgramInfo info;
    return info;
}

std::string HeapLine(const char* label, double bytes, const char* note) {
    return std::string(label) + Trim(FormatDecimal(20, 0, bytes)) + "  " + note + "\r";
}

}  // namespace

void SetProgramArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1, so an argc of 0 or 1 gives an empty list; a null entry becomes an empty string
    // and keeps its place.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    std::lock_guard guard(Info().lock);
    Info().arguments = std::move(arguments);
}

const std::vector<std::string>& ProgramArguments() {
    return Info().arguments;
}

// Compares whole arguments: /x matches /X, but not /x=1.
bool HasSwitch(std::string_view switchText, const std::vector<std::string>& arguments) {
    const std::string wanted = UpperText(switchText);
    for (const std::string& argument : arguments) {
        if (UpperText(argument) == wanted) return true;
    }
    return false;
}

bool HasSwitch(std::string_view switchText) {
    return HasSwitch(switchText, ProgramArguments());
}

void SetVersionString(std::string_view key, std::string_view value) {
    std::lock_guard guard(Info().lock);
    Info().versions[UpperText(key)] = std::string(value);
}

std::string VersionString(std::string_view key) {
    std::lock_guard guard(Info().lock);
    const auto found = Info().versions.find(UpperText(key));
    return found == Info().versions.end() ? std::string() : found->second;
}

std::string HeapReport() {
    // hblkhd counts the mmapped blocks, which arena leaves out, so the totals add them: an arena
    // of 1000 and an hblkhd of 500 give 1500 for TotalAddrSpace and TotalCommitted. The free
    // figures concern the arena only: fordblks 300 with fsmblks 50 gives 250 as FreeBig.
    const struct mallinfo2 m = mallinfo2();
    const double mapped = static_cast<double>(m.hblkhd);
    const double arena = static_cast<double>(m.arena);
    const double free = static_cast<double>(m.fordblks);
    const double freeSmall = static_cast<double>(m.fsmblks);
    std::string out;
    out += HeapLine("TotalAddrSpace   : ", arena + mapped, "espaco de enderecos reservado");
    out += HeapLine("TotalUncommitted : ", 0, "reservado e nao alocado");
    out += HeapLine("TotalCommitted   : ", arena + mapped, "memoria obtida do sistema");
    out += HeapLine("TotalAllocated   : ", static_cast<double>(m.uordblks) + mapped,
                    "em uso pelo programa");
    out += HeapLine("TotalFree        : ", free, "livre para novas alocacoes");
    out += HeapLine("FreeSmall        : ", freeSmall, "livre em blocos pequenos");
    out += HeapLine("FreeBig          : ", free - freeSmall, "livre em blocos grandes");
    out += HeapLine("Unused           : ", static_cast<double>(m.keepcost),
                    "livre no topo da memoria");
    out += HeapLine("Overhead         : ", 0, "controle do gerenciador");
    out += "HeapErrorCode    : 0  codigo de erro do gerenciador\r";
    return out;
}

}  // namespace kovra

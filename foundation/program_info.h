#pragma once

// What the program knows about itself: its command line, its version texts
// and a memory report. The program hands its arguments and version texts over
// once at start (SetProgramArguments, SetVersionString), before any thread is
// started; afterwards they are only read.

#include <string>
#include <string_view>
#include <vector>

namespace kovra {

// Keeps argv[1..argc-1] (the program's own name is not an argument).
void SetProgramArguments(int argc, const char* const* argv);
const std::vector<std::string>& ProgramArguments();

// True when any argument equals the switch, both upper-cased by UpperText.
bool HasSwitch(std::string_view switchText);
bool HasSwitch(std::string_view switchText, const std::vector<std::string>& arguments);

// The program's version texts by key ("FileVersion", ...); empty when absent.
void SetVersionString(std::string_view key, std::string_view value);
std::string VersionString(std::string_view key);

// Multi-line report of the allocator's figures, one "label value  note" line
// each; figures the allocator cannot give are 0.
std::string HeapReport();

}  // namespace kovra

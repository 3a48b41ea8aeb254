// What a data block does when its storage cannot be resized: the user is told, and the
// block goes on empty.
#pragma once

#include <string>

namespace kovra {

// The text shown, without the heap report that follows it.
inline constexpr const char* kOutOfMemoryText =
    "Erro Alocando Bloco de Dados. Falta de Mem\xF3ria.\r";

std::string OutOfMemoryMessage();
void ReportOutOfMemory();

}  // namespace kovra

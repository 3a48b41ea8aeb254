#pragma once

// The five built-in colour patterns, each built on a fresh colour set:
// 1 "Padrão Windows", 2 "Matrix", 3 "Jornal", 4 "Café", 5 "Oceano".

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/obj_conjunto_cores.h"

namespace kovra {

struct BuiltInPattern {
    int16_t Id = 0;
    std::string Name;  // cp1252
    void (*Build)(tObjConjuntoCores& set) = nullptr;
};

// In the order of their ids.
const std::vector<BuiltInPattern>& BuiltInPatterns();

}  // namespace kovra

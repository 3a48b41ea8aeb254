#pragma once

// The work stack of tShellSort: one record per range still to be sorted.

#include <cstdint>

#include "foundation/mov_lista.h"

namespace kovra {

struct tParamQS {
    int32_t RangeStart = 0;
    int32_t RangeEnd = 0;
};

class tMovListaParamQS : public tMovLista<tParamQS> {};

}  // namespace kovra

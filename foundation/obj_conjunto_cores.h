#pragma once

// tObjConjuntoCores: the five colour environments of one pattern, owned by
// the set. Environment 1 is under 0 from creation; 4 holds the alert scheme.
// By use: 0 section, list and conversation windows; 1 the main window; 2
// dialogs; 3 the message dialog and the progress window; 4 the message
// dialog of a highlighted message.

#include <array>

#include "foundation/obj_ambiente_cores.h"

namespace kovra {

class tObjConjuntoCores {
  public:
    static constexpr int kEnvironments = 5;

    tObjConjuntoCores();
    tObjConjuntoCores(const tObjConjuntoCores&) = delete;
    tObjConjuntoCores& operator=(const tObjConjuntoCores&) = delete;

    // Environments 1 to 4 by number; environment 0 for any other number.
    tObjAmbienteCores& Environment(int number);
    const tObjAmbienteCores& Environment(int number) const;

  private:
    std::array<tObjAmbienteCores, kEnvironments> environments_;
};

// The alert scheme: reds on a dark red ground, the same in every pattern.
void FillAlertScheme(tObjAmbienteCores& environment);

}  // namespace kovra

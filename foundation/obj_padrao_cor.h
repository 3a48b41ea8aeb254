#pragma once

// tObjPadraoCor: the pattern holder. It knows the five built-in patterns and
// which one is current; every window takes its colours from the current
// pattern's environments. The choice is kept per user in the settings store
// as "novopadraocor".
//
// One holder serves the program (PadraoCor()); tests may make their own.
// User-interface thread only.

#include <cstdint>

#include "foundation/mov_lista_padrao_cor.h"

namespace kovra {

class tObjPadraoCor {
  public:
    static constexpr const char* kChoiceValue = "novopadraocor";

    // Fills the list with the built-in patterns; the current id is 1.
    tObjPadraoCor();
    tObjPadraoCor(const tObjPadraoCor&) = delete;
    tObjPadraoCor& operator=(const tObjPadraoCor&) = delete;

    int16_t CurrentId() const { return currentId_; }
    void SetCurrentId(int16_t id) { currentId_ = id; }

    // 1, then the stored choice (default 1). Settings that cannot be opened
    // leave 1.
    void LoadChoice();
    // The current id into the settings; nothing when they cannot be opened.
    bool SaveChoice() const;

    // The entry of the current id, else the first ("Padrão Windows").
    const tRegPadraoCor* CurrentPattern() const;
    // An id of 0 or less, or one no entry has, means the current pattern.
    const tRegPadraoCor* PatternOrCurrent(int id) const;
    // Environment n of the current pattern.
    const tObjAmbienteCores& Environment(int number) const;

    const tMovListaPadraoCor& Patterns() const { return patterns_; }

  private:
    int16_t currentId_ = 1;
    tMovListaPadraoCor patterns_;
};

// The program's holder, made on first use.
tObjPadraoCor& PadraoCor();

}  // namespace kovra

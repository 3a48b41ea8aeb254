#pragma once
// The small calculator of the list grid's F3 window: a four-operation
// calculator that takes keys one at a time. Operations chain from left to
// right ("2+3*4=" gives 20), as on a desk calculator.
//
// Keys: digits; ',' or '.' the decimal comma; + - * /; '=' or '\r' gives the
// result; 'C' (or Escape, '\x1b') clears; '\b' drops the last digit typed;
// '%' takes the entry as a percentage of the first operand.

#include <string>

namespace kovra {

class tCalculadora {
  public:
    // False when the key means nothing to the calculator.
    bool Press(char key);
    // The number shown, with a decimal comma; "Erro" after a division by zero.
    std::string Display() const;
    double Value() const { return entering_ ? EntryValue() : accumulator_; }

  private:
    double EntryValue() const;
    void Apply();
    void Clear();
    bool Digit(char key);

    double accumulator_ = 0;
    char pending_ = 0;
    std::string entry_;
    bool entering_ = false;
    bool error_ = false;
};

}  // namespace kovra

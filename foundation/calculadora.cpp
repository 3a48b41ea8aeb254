/*
 * Evaluates keys one at a time from two operands: accumulator_, the result so far, and entry_, the
 * text being typed. Press() sorts the key, Digit() grows the entry, and Apply() folds it into the
 * accumulator with pending_, the operator typed before it. entering_ tells which of the two
 * Display() shows, and error_ blocks keys other than the clearing ones.
 */
#include "foundation/calculadora.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {

std::string NumberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    const std::string text = buffer;
    return text == "-0" ? "0" : text;
}

}  // namespace

double tCalculadora::EntryValue() const {
    return entry_.empty() ? 0 : std::strtod(entry_.c_str(), nullptr);
}

void tCalculadora::Clear() {
    accumulator_ = 0;
    pending_ = 0;
    entry_.clear();
    entering_ = false;
    error_ = false;
}

// For 2+3*4= the + stores 2, the * adds 3 to make 5, and the = multiplies by 4 to give 20. With
// nothing pending the entry simply becomes the accumulator.
void tCalculadora::Apply() {
    const double entry = EntryValue();
    switch (pending_) {
        case '+':
            accumulator_ += entry;
            break;
        case '-':
            accumulator_ -= entry;
            break;
        case '*':
            accumulator_ *= entry;
            break;
        case '/':
            if (entry == 0) {
                error_ = true;
            } else {
                accumulator_ /= entry;
            }
            break;
        default:
            accumulator_ = entry;
    }
    entry_.clear();
    entering_ = false;
}

bool tCalculadora::Digit(char key) {
    if (!entering_) {
        entry_.clear();
        entering_ = true;
    }
    if (key == '.' || key == ',') {
        if (entry_.find('.') != std::string::npos) return true;
        entry_ += entry_.empty() ? "0." : ".";
        return true;
    }
    // The limit counts the decimal point as well; further digits are dropped but still reported as
    // handled.
    if (entry_.size() >= 15) return true;
    entry_ += key;
    return true;
}

bool tCalculadora::Press(char key) {
    if (key == 'C' || key == 'c' || key == '\x1b') {
        Clear();
        return true;
    }
    if (error_) return false;
    if ((key >= '0' && key <= '9') || key == '.' || key == ',') return Digit(key);
    switch (key) {
        case '\b':
            if (entering_ && !entry_.empty()) entry_.pop_back();
            return true;
        case '+':
        case '-':
        case '*':
        case '/':
            // Without a new entry the operator only replaces the pending one: 2+*3= gives 6.
            if (entering_) Apply();
            pending_ = key;
            return true;
        case '%':
            // 200+10% turns the entry into 200 * 10 / 100 = 20, and = then gives 220.
            if (entering_) entry_ = NumberText(accumulator_ * EntryValue() / 100);
            return true;
        case '=':
        case '\r':
            if (entering_ || pending_ != 0) Apply();
            pending_ = 0;
            return true;
        default:
            return false;
    }
}

std::string tCalculadora::Display() const {
    if (error_) return "Erro";
    std::string text;
    if (entering_) {
        text = entry_.empty() ? "0" : entry_;
    } else {
        text = NumberText(accumulator_);
    }
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

}  // namespace kovra

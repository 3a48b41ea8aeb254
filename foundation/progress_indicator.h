#pragma once

// The progress indicator port: what a long operation (a table load, a file
// transfer) reports to the bar the user watches. The minimum is 0. Positions
// are 64-bit because file sizes are; a bar that holds less scales them.
// Operations take an optional indicator: a null pointer means nobody watches.
// Called on the thread that runs the operation (the user-interface thread).

#include <cstdint>

namespace kovra {

class ProgressIndicator {
  public:
    virtual ~ProgressIndicator() = default;
    virtual void SetMaximum(int64_t maximum) = 0;
    virtual void SetPosition(int64_t position) = 0;
    // Advances the position by the given amount.
    virtual void Step(int64_t by = 1) = 0;
    // Back to the minimum; the maximum stays.
    virtual void Reset() = 0;
    // The user asked to stop: a file transfer ends before its next piece.
    virtual bool CancelRequested() const { return false; }
};

}  // namespace kovra

#pragma once
// The progress window of long messaging operations (attachment transfers,
// archiving): a title, a text area that receives one line per step, and a
// bar. The windows plug in their dialog; tests plug in
// messaging/testing/recording_progress_window.h. Operations take an optional
// window: a null pointer means nobody watches.
//
// Thread rules: called on the thread that runs the operation (the UI thread).

#include <string_view>

namespace kovra {

class ProgressIndicator;

class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    // Shows the window with its title and an empty text area.
    virtual void Open(std::string_view title) = 0;
    virtual void AddLine(std::string_view line) = 0;
    // The window's bar; may be null when the window has none.
    virtual ProgressIndicator* Bar() = 0;
    virtual void Close() = 0;
};

// Opens the window for a scope and closes it on the way out, exceptions
// included. A null window makes every call a no-op.
class ProgressWindowScope {
  public:
    ProgressWindowScope(ProgressWindow* window, std::string_view title) : window_(window) {
        if (window_ != nullptr) window_->Open(title);
    }
    ~ProgressWindowScope() {
        if (window_ != nullptr) window_->Close();
    }
    ProgressWindowScope(const ProgressWindowScope&) = delete;
    ProgressWindowScope& operator=(const ProgressWindowScope&) = delete;

    void AddLine(std::string_view line) {
        if (window_ != nullptr) window_->AddLine(line);
    }
    ProgressIndicator* Bar() { return window_ != nullptr ? window_->Bar() : nullptr; }

  private:
    ProgressWindow* window_;
};

}  // namespace kovra

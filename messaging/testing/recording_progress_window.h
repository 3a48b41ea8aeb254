#pragma once
// Test progress window: records the titles it was opened with and every line,
// and keeps a ProgressRecorder as its bar.

#include <string>
#include <vector>

#include "foundation/testing/progress_recorder.h"
#include "messaging/progress_window.h"

namespace kovra {

class RecordingProgressWindow : public ProgressWindow {
  public:
    void Open(std::string_view title) override {
        titles_.emplace_back(title);
        open_ = true;
    }
    void AddLine(std::string_view line) override { lines_.emplace_back(line); }
    ProgressIndicator* Bar() override { return &bar_; }
    void Close() override { open_ = false; }

    const std::vector<std::string>& Titles() const { return titles_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const ProgressRecorder& Recorder() const { return bar_; }
    bool IsOpen() const { return open_; }

  private:
    std::vector<std::string> titles_;
    std::vector<std::string> lines_;
    ProgressRecorder bar_;
    bool open_ = false;
};

}  // namespace kovra

#pragma once
// Breaks an upload half-way with the connection still up: once the first
// piece has reached the server, the file being written becomes immutable, so
// the server refuses the next piece. The first message shown (the data
// client's, before it raises) lifts the flag again, so that what the failure
// leaves can be cleaned up and looked at. Messages go on to the recorder.
//
// Thread rules: the test's one thread.
#include <filesystem>
#include <functional>
#include <utility>

#include "foundation/message_port.h"
#include "foundation/progress_indicator.h"
#include "tests/filestore/immutable_file.h"

namespace kovra::testing_support {

class UploadBreaker : public ProgressIndicator, public MessagePort {
  public:
    // file: the office file the upload writes, asked for when it breaks.
    UploadBreaker(std::function<std::filesystem::path()> file, MessagePort& recorder)
        : file_(std::move(file)), recorder_(recorder) {}
    ~UploadBreaker() override { Thaw(); }
    UploadBreaker(const UploadBreaker&) = delete;
    UploadBreaker& operator=(const UploadBreaker&) = delete;

    // False when the file system could not make the file immutable.
    bool Broke() const { return broke_; }

    void SetMaximum(int64_t) override {}
    void SetPosition(int64_t) override {}
    void Reset() override {}
    void Step(int64_t) override {
        if (broke_) return;
        frozen_ = file_();
        broke_ = SetImmutable(frozen_, true);
    }

    void Show(char kind, std::string_view text, bool highlight, int top, int left) override {
        Thaw();
        recorder_.Show(kind, text, highlight, top, left);
    }
    bool Ask(char kind, std::string_view text, bool highlight, int top, int left) override {
        return recorder_.Ask(kind, text, highlight, top, left);
    }
    bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                     bool doubleCheck) override {
        return recorder_.AskWithCare(kind, text, highlight, top, left, doubleCheck);
    }

  private:
    void Thaw() {
        if (!frozen_.empty()) SetImmutable(frozen_, false);
        frozen_.clear();
    }

    std::function<std::filesystem::path()> file_;
    MessagePort& recorder_;
    std::filesystem::path frozen_;
    bool broke_ = false;
};

}  // namespace kovra::testing_support

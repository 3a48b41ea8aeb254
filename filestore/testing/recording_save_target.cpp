/*
 * Plays the user's choice and the disk for tests: Choose records the proposed name and gives the
 * scripted answer, and Write keeps the bytes in a map that Written reads back.
 */
#include "filestore/testing/recording_save_target.h"

namespace kovra {

std::optional<std::filesystem::path> RecordingSaveTarget::Choose(const std::string& proposedName) {
    proposed_.push_back(proposedName);
    switch (answer_) {
        case Answer::kCancel:
            return std::nullopt;
        case Answer::kFixed:
            return fixed_;
        case Answer::kProposed:
            break;
    }
    return LocalPathFromText(proposedName);
}

bool RecordingSaveTarget::Write(const std::filesystem::path& file, std::string_view bytes) {
    // A refused write stores nothing, so Written still gives what an earlier write left, or none.
    if (failWrites_) return false;
    written_[file] = std::string(bytes);
    return true;
}

void RecordingSaveTarget::AnswerFile(std::filesystem::path file) {
    answer_ = Answer::kFixed;
    fixed_ = std::move(file);
}

std::optional<std::string> RecordingSaveTarget::Written(const std::filesystem::path& file) const {
    const auto found = written_.find(file);
    if (found == written_.end()) return std::nullopt;
    return found->second;
}

}  // namespace kovra

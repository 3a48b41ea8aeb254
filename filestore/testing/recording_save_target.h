#pragma once
// Test save step: records every name proposed and every file saved, answers
// the choice from a script (a file, or a cancel), can be told to fail its
// write, and keeps what was written in memory instead of on disk.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "filestore/save_target.h"

namespace kovra {

class RecordingSaveTarget : public SaveTarget {
  public:
    std::optional<std::filesystem::path> Choose(const std::string& proposedName) override;
    bool Write(const std::filesystem::path& file, std::string_view bytes) override;
    void Saved(const std::filesystem::path& file) override { saved_.push_back(file); }

    // The next choices answer the proposed name as the file (the default),
    // a fixed file, or a cancel.
    void AnswerProposedName() { answer_ = Answer::kProposed; }
    void AnswerFile(std::filesystem::path file);
    void AnswerCancel() { answer_ = Answer::kCancel; }
    void FailWrites(bool fail) { failWrites_ = fail; }

    const std::vector<std::string>& ProposedNames() const { return proposed_; }
    const std::vector<std::filesystem::path>& SavedFiles() const { return saved_; }
    // What was written to a file; none when it never was.
    std::optional<std::string> Written(const std::filesystem::path& file) const;

  private:
    enum class Answer { kProposed, kFixed, kCancel };
    Answer answer_ = Answer::kProposed;
    std::filesystem::path fixed_;
    bool failWrites_ = false;
    std::vector<std::string> proposed_;
    std::vector<std::filesystem::path> saved_;
    std::map<std::filesystem::path, std::string> written_;
};

}  // namespace kovra

/*
 * Stands in for the user in tests. Show, Ask and AskWithCare each build an Entry and pass it to
 * Record, which picks the answer, stores the entry and returns the answer under one lock. The
 * readers work on a copy from Entries, so they see one consistent moment even while other threads
 * record.
 */
#include "foundation/testing/recording_message_port.h"

namespace kovra {

bool RecordingMessagePort::Record(Entry entry, bool question) {
    std::lock_guard guard(lock_);
    // Only questions use up a queued answer. With true queued and a default of false, a Show
    // followed by two Asks answers true, then false.
    if (question) {
        entry.Answer = defaultAnswer_;
        if (!answers_.empty()) {
            entry.Answer = answers_.front();
            answers_.pop_front();
        }
    }
    entries_.push_back(entry);
    return entry.Answer;
}

void RecordingMessagePort::Show(char kind, std::string_view text, bool highlight, int top,
                                int left) {
    Record(Entry{Operation::Show, kind, std::string(text), highlight, top, left, false, false},
           false);
}

bool RecordingMessagePort::Ask(char kind, std::string_view text, bool highlight, int top,
                               int left) {
    return Record(
        Entry{Operation::Ask, kind, std::string(text), highlight, top, left, false, false}, true);
}

bool RecordingMessagePort::AskWithCare(char kind, std::string_view text, bool highlight, int top,
                                       int left, bool doubleCheck) {
    return Record(Entry{Operation::AskWithCare, kind, std::string(text), highlight, top, left,
                        doubleCheck, false},
                  true);
}

void RecordingMessagePort::QueueAnswer(bool answer) {
    std::lock_guard guard(lock_);
    answers_.push_back(answer);
}

void RecordingMessagePort::SetDefaultAnswer(bool answer) {
    std::lock_guard guard(lock_);
    defaultAnswer_ = answer;
}

int RecordingMessagePort::PendingAnswers() const {
    std::lock_guard guard(lock_);
    return static_cast<int>(answers_.size());
}

std::vector<RecordingMessagePort::Entry> RecordingMessagePort::Entries() const {
    std::lock_guard guard(lock_);
    return entries_;
}

// Must not take lock_ itself: Entries locks it, and std::mutex cannot be locked twice by one
// thread.
std::vector<std::string> RecordingMessagePort::KindsAndTexts() const {
    std::vector<std::string> out;
    for (const Entry& entry : Entries())
        out.push_back(std::string(1, entry.Kind) + ":" + entry.Text);
    return out;
}

std::vector<std::string> RecordingMessagePort::Texts() const {
    std::vector<std::string> out;
    for (const Entry& entry : Entries())
        out.push_back(entry.Text);
    return out;
}

bool RecordingMessagePort::Contains(char kind, std::string_view text) const {
    for (const Entry& entry : Entries()) {
        if (entry.Kind == kind && entry.Text == text) return true;
    }
    return false;
}

// Drops unused queued answers too, but the default answer stays as set.
void RecordingMessagePort::Clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
    answers_.clear();
}

}  // namespace kovra

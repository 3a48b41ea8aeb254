/*
 * Keeps a bounded run of numbered events, from which each reader takes those past its own cursor,
 * and formats events as text lines. Dropping an event raises first_, so the numbers of the others
 * do not change.
 */
#include "dataserver/store/event_queue.h"

#include <algorithm>

namespace kovra::server {

std::size_t EventLog::BytesOf(const DataEvent& event) {
    return sizeof(DataEvent) + event.Key.size();
}

void EventLog::DropFirst() {
    bytes_ -= BytesOf(events_.front());
    events_.pop_front();
    ++first_;
}

void EventLog::Push(const DataEvent& event) {
    events_.push_back(event);
    bytes_ += BytesOf(event);
    // The byte limit spares the newest event, even one larger than maxBytes_ by itself.
    while (events_.size() > kMaxEvents || (bytes_ > maxBytes_ && events_.size() > 1))
        DropFirst();
}

std::vector<DataEvent> EventLog::TakeFrom(std::uint64_t& cursor) const {
    std::vector<DataEvent> taken;
    // A reader that fell behind resumes at the oldest event kept: cursor 3 with first_ 5 starts at
    // 5.
    const std::uint64_t from = std::max(cursor, first_);
    if (from < End()) {
        auto begin = events_.begin() + static_cast<std::ptrdiff_t>(from - first_);
        taken.assign(begin, events_.end());
    }
    cursor = End();
    return taken;
}

void EventLog::DropBefore(std::uint64_t cursor) {
    while (!events_.empty() && first_ < cursor)
        DropFirst();
}

std::string EventLines(const std::vector<DataEvent>& events) {
    std::string text;
    for (const auto& event : events) {
        // A key containing a double quote is wrapped in single quotes.
        char quote = event.Key.find('"') == std::string::npos ? '"' : '\'';
        text += "@!&EVTDADOSCOMP*&%=";
        text += std::to_string(event.Handle) + "," + std::to_string(event.Id) + ",";
        text += quote;
        text += event.Key;
        text += quote;
        text += "," + std::to_string(event.Kind) + "\r\n";
    }
    return text;
}

}  // namespace kovra::server

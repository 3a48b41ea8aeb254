// Data events of one table: what was inserted (1), changed (2) or deleted
// (3), messages posted under a record (5), and the kinds that clients raise
// themselves. A table keeps one log of its events and each client entry a
// cursor into it, so an event costs its memory once however many entries the
// table has. The log keeps at most kMaxEvents events and a byte limit; when an
// entry stops fetching, the oldest events go first (for that entry they are
// lost), and events every entry has fetched are let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kovra::server {

inline constexpr int kEventInserted = 1;
inline constexpr int kEventChanged = 2;
inline constexpr int kEventDeleted = 3;
inline constexpr int kEventMessagesChanged = 5;

struct DataEvent {
    std::int32_t Handle = 0;
    std::int32_t Id = 0;
    std::string Key;
    std::int32_t Kind = 0;
};

class EventLog {
  public:
    static constexpr std::size_t kMaxEvents = 10000;
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{4} << 20;

    explicit EventLog(std::size_t maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

    // The cursor of an entry that has seen every event so far.
    std::uint64_t End() const { return first_ + events_.size(); }
    void Push(const DataEvent& event);
    // The events from the cursor on (those still kept); moves it to the end.
    std::vector<DataEvent> TakeFrom(std::uint64_t& cursor) const;
    // Lets go of the events before the cursor (every entry is past them).
    void DropBefore(std::uint64_t cursor);

    std::size_t Size() const { return events_.size(); }
    std::size_t Bytes() const { return bytes_; }

  private:
    static std::size_t BytesOf(const DataEvent& event);
    void DropFirst();

    std::deque<DataEvent> events_;
    std::uint64_t first_ = 0;  // the number of events_.front() in the table's history
    std::size_t bytes_ = 0;
    std::size_t maxBytes_;
};

// The event lines a client parses: the marker, then handle, identifier, the
// key in quotes and the kind, CR LF after each. The key is quoted with the
// kind of quote it does not contain (double quotes first).
std::string EventLines(const std::vector<DataEvent>& events);

}  // namespace kovra::server

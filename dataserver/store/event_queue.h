// Data events waiting for one client entry of a table: what was inserted (1),
// changed (2) or deleted (3), messages posted under a record (5), and the
// kinds that clients raise themselves. A queue keeps at most kMaxEvents; when
// a client stops fetching, the oldest events go first.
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

class EventQueue {
  public:
    static constexpr std::size_t kMaxEvents = 10000;

    void Push(const DataEvent& event);
    std::vector<DataEvent> TakeAll();
    std::size_t Size() const { return events_.size(); }

  private:
    std::deque<DataEvent> events_;
};

// The event lines a client parses: the marker, then handle, identifier, the
// key in quotes and the kind, CR LF after each. The key is quoted with the
// kind of quote it does not contain (double quotes first).
std::string EventLines(const std::vector<DataEvent>& events);

}  // namespace kovra::server

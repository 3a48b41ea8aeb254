#include "dataserver/store/event_queue.h"

namespace kovra::server {

void EventQueue::Push(const DataEvent& event) {
    if (events_.size() >= kMaxEvents) events_.pop_front();
    events_.push_back(event);
}

std::vector<DataEvent> EventQueue::TakeAll() {
    std::vector<DataEvent> taken(events_.begin(), events_.end());
    events_.clear();
    return taken;
}

std::string EventLines(const std::vector<DataEvent>& events) {
    std::string text;
    for (const auto& event : events) {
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

/*
 * Turns marked text lines into event records that each own a heap-allocated key. ParseEvents
 * splits a reply and hands each line to ParseEventLine, while Receive deep-copies a record, so two
 * blocks never share a key. Keys are freed through OnRemoving, and AgeEvents drops events that
 * have reached the age limit.
 */
#include "protocol/data_events.h"

#include <cstring>

#include "foundation/comma_list.h"
#include "foundation/number_text.h"

namespace kovra {

tBlocoRegEventoDadosComp::tBlocoRegEventoDadosComp()
    : tBlocoDados(static_cast<int32_t>(sizeof(tRegEventoDadosComp))) {}

tBlocoRegEventoDadosComp::~tBlocoRegEventoDadosComp() {
    Clear();
}

tRegEventoDadosComp* tBlocoRegEventoDadosComp::Event(int32_t i) {
    return reinterpret_cast<tRegEventoDadosComp*>(At(i));
}

const tRegEventoDadosComp* tBlocoRegEventoDadosComp::Event(int32_t i) const {
    return reinterpret_cast<const tRegEventoDadosComp*>(At(i));
}

// Also empty when the event exists but its Key is null.
std::string tBlocoRegEventoDadosComp::EventKey(int32_t i) const {
    const tRegEventoDadosComp* event = Event(i);
    return event != nullptr && event->Key != nullptr ? *event->Key : std::string();
}

void tBlocoRegEventoDadosComp::OnRemoving(char* record) {
    auto* event = reinterpret_cast<tRegEventoDadosComp*>(record);
    delete event->Key;
    // Nulling the pointer makes a second call on the same record harmless.
    event->Key = nullptr;
}

char* tBlocoRegEventoDadosComp::Receive(const char* record) {
    tRegEventoDadosComp copy{};
    std::memcpy(&copy, record, sizeof copy);
    tRegEventoDadosComp event{};
    event.Handle = copy.Handle;
    event.Id = copy.Id;
    event.Kind = copy.Kind;
    // Age is not copied, so a received event starts again at 0.
    event.Key = new std::string(copy.Key != nullptr ? *copy.Key : std::string());
    const int32_t pos = AddBytes(&event, RecordSize(), false);
    if (pos < 0) {
        // The record was never stored, so no hook will free its key.
        delete event.Key;
        return nullptr;
    }
    return At(pos);
}

bool tBlocoRegEventoDadosComp::ParseEventLine(std::string_view line) {
    if (!line.starts_with(kEventLineMarker)) return false;
    const std::string_view fields = line.substr(kEventLineMarker.size());
    tRegEventoDadosComp event{};
    event.Handle = IntFromText(FieldOf(1, fields, ',', true));
    event.Id = IntFromText(FieldOf(2, fields, ',', true));
    // The key is the third field and the kind the fourth; the kind is narrowed to 16 bits.
    event.Kind = static_cast<int16_t>(IntFromText(FieldOf(4, fields, ',', true)));
    event.Key = new std::string(FieldOf(3, fields, ',', true));
    if (AddBytes(&event, RecordSize(), false) < 0) {
        delete event.Key;
        return false;
    }
    return true;
}

int32_t tBlocoRegEventoDadosComp::ParseEvents(std::string_view text) {
    int32_t added = 0;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        if (ParseEventLine(line)) ++added;
        if (end == std::string_view::npos) break;
        size_t next = end + 1;
        // CR LF counts as one break.
        if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text.remove_prefix(next);
    }
    return added;
}

void tBlocoRegEventoDadosComp::AgeEvents(int32_t limit, bool increment) {
    int32_t i = 0;
    while (i < Count()) {
        tRegEventoDadosComp* event = Event(i);
        // Age is tested before it grows: with limit 2 and increment set, an event added at 0
        // survives two passes and goes on the third.
        if (event->Age < limit) {
            if (increment) ++event->Age;
            ++i;
        } else {
            // The index stays, because the next record moves into this position.
            Delete(i);
        }
    }
}

}  // namespace kovra

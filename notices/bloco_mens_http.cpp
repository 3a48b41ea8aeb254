/*
 * Keeps notices as fixed-size records whose short fields are counted text: a length byte, then the
 * characters, with no terminator. The notice text sits in a heap string owned by the record
 * through a raw pointer, allocated by InsertNotice and freed by OnRemoving. The readers return
 * copies, so their results do not depend on the record.
 */
#include "notices/bloco_mens_http.h"

#include <algorithm>
#include <cstring>

namespace kovra {

namespace {

// Longer text is cut to the capacity. The field needs one byte more than that, and the capacity
// may not exceed 255, the most a length byte can tell.
void SetCounted(char* field, std::string_view text, size_t capacity) {
    const size_t length = std::min(text.size(), capacity);
    field[0] = static_cast<char>(length);
    if (length > 0) std::memcpy(field + 1, text.data(), length);
}

std::string Counted(const char* field) {
    // Read as unsigned, since a length such as 200 would be negative in a signed char.
    return std::string(field + 1, static_cast<unsigned char>(field[0]));
}

}  // namespace

tBlocoMensHTTP::tBlocoMensHTTP() : tBlocoDados(sizeof(tRegMensHTTP)) {}

int32_t tBlocoMensHTTP::InsertNotice(int32_t at, std::string_view date, std::string_view time,
                                     int16_t kind, std::string_view text, std::string_view link) {
    tRegMensHTTP notice{};
    SetCounted(notice.Date, date, 10);
    SetCounted(notice.Time, time, 8);
    notice.Kind = kind;
    notice.Text = new std::string(text);
    SetCounted(notice.Link, link, 255);
    // Position 9 in a block of 2 becomes 2, the end.
    const int32_t position = InsertAt(&notice, std::clamp(at, 0, Count()));
    // A failed insertion leaves no record to own the text, so it is freed here.
    if (position < 0) delete notice.Text;
    return position;
}

const tRegMensHTTP& tBlocoMensHTTP::Notice(int32_t i) const {
    return *reinterpret_cast<const tRegMensHTTP*>(At(i));
}

std::string tBlocoMensHTTP::DateOf(int32_t i) const {
    return Counted(Notice(i).Date);
}
std::string tBlocoMensHTTP::TimeOf(int32_t i) const {
    return Counted(Notice(i).Time);
}
int16_t tBlocoMensHTTP::KindOf(int32_t i) const {
    return Notice(i).Kind;
}
std::string tBlocoMensHTTP::TextOf(int32_t i) const {
    return Notice(i).Text ? *Notice(i).Text : std::string();
}
std::string tBlocoMensHTTP::LinkOf(int32_t i) const {
    return Counted(Notice(i).Link);
}

void tBlocoMensHTTP::OnRemoving(char* record) {
    auto* notice = reinterpret_cast<tRegMensHTTP*>(record);
    delete notice->Text;
    notice->Text = nullptr;
}

}  // namespace kovra

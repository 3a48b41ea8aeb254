/*
 * Keeps the matched fields of one message as packed records, each owning its text through a raw
 * string pointer. AddField and Receive allocate that string and hand it to the block once Append
 * succeeds, and OnRemoving frees it. Entry returns the values as an independent copy.
 */
#include "messaging/kovra_pesquisa_campos.h"

#include <cstring>
#include <vector>

namespace kovra {

using Block = tBlocoRegKovraCamposEncontrados;

namespace {

// Goes through memcpy because the offsets 2, 6 and 10 are not aligned for their types. T decides
// how many bytes are read, so it must match the field's place in the layout.
template <typename T>
T Get(const char* record, int32_t at) {
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

template <typename T>
void Set(char* record, int32_t at, T value) {
    std::memcpy(record + at, &value, sizeof value);
}

std::string* TextOf(const char* record) {
    return Get<std::string*>(record, Block::kTextAt);
}

}  // namespace

tBlocoRegKovraCamposEncontrados::tBlocoRegKovraCamposEncontrados() : tBlocoDados(kEntrySize) {}

tBlocoRegKovraCamposEncontrados::~tBlocoRegKovraCamposEncontrados() {
    // Run here while OnRemoving of this class can still be reached, so that the texts are freed.
    Clear();
}

void tBlocoRegKovraCamposEncontrados::OnRemoving(char* record) {
    delete TextOf(record);
    Set<std::string*>(record, kTextAt, nullptr);
}

// The raw bytes would share the sender's text: the copy gets its own.
char* tBlocoRegKovraCamposEncontrados::Receive(const char* record) {
    const std::string* text = TextOf(record);
    std::vector<char> copy(record, record + kEntrySize);
    auto* own = new std::string(text != nullptr ? *text : std::string());
    Set(copy.data(), kTextAt, own);
    const int32_t at = Append(copy.data());
    if (at < 0) {
        delete own;
        return nullptr;
    }
    return At(at);
}

int32_t tBlocoRegKovraCamposEncontrados::AddField(const tRegKovraCampoEncontrado& field) {
    std::vector<char> record(static_cast<size_t>(kEntrySize), '\0');
    Set(record.data(), kKindAt, field.Kind);
    Set(record.data(), kPositionAt, field.Position);
    Set(record.data(), kLengthAt, field.Length);
    auto* text = new std::string(field.Text);
    Set(record.data(), kTextAt, text);
    const int32_t at = Append(record.data());
    // A refused append leaves the text with this method, which must free it; the negative result
    // goes on to the caller.
    if (at < 0) delete text;
    return at;
}

tRegKovraCampoEncontrado tBlocoRegKovraCamposEncontrados::Entry(int32_t i) const {
    const char* record = At(i);
    if (record == nullptr) return {};
    const std::string* text = TextOf(record);
    return {Get<int16_t>(record, kKindAt), text != nullptr ? *text : std::string(),
            Get<int32_t>(record, kPositionAt), Get<int32_t>(record, kLengthAt)};
}

void tBlocoRegKovraCamposEncontrados::CopyFrom(const tBlocoRegKovraCamposEncontrados& other) {
    // Without this test, copying a block onto itself would clear the entries before they were
    // read.
    if (&other == this) return;
    Clear();
    other.CopyTo(*this);
}

}  // namespace kovra

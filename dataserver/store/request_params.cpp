/*
 * Turns the named text values of a request into strings, numbers and flags. The object keeps only
 * a reference to the request, which must outlive it and the references that Text returns.
 */
#include "dataserver/store/request_params.h"

#include <charconv>

#include "dataserver/store/store_error.h"

namespace kovra::server {

const std::string& RequestParams::Text(std::string_view name) const {
    const std::string* value = request_.Find(name);
    if (value == nullptr)
        throw StoreError("Par\xE2metro " + std::string(name) + " n\xE3o informado.");
    return *value;
}

std::string RequestParams::TextOr(std::string_view name, std::string_view fallback) const {
    const std::string* value = request_.Find(name);
    // The fallback stands in only for an absent parameter; one that was sent empty answers an
    // empty string.
    return value == nullptr ? std::string(fallback) : *value;
}

std::int32_t RequestParams::Int(std::string_view name) const {
    std::string_view text = Text(name);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is removed first: " +42 " gives 42.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters, as in "12a", and values beyond 32 bits, such as 2147483648, are
    // refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw StoreError("Par\xE2metro " + std::string(name) + " inv\xE1lido.");
    }
    return value;
}

bool RequestParams::Flag(std::string_view name) const {
    const std::string* value = request_.Find(name);
    if (value == nullptr || value->empty()) return false;
    // Only the first character decides, so a leading blank makes the flag false.
    char first = (*value)[0];
    return first == 'S' || first == 's';
}

}  // namespace kovra::server

// Reading a request's parameter lines. A missing parameter or a number that
// does not read raises StoreError, which becomes an error reply: the store
// never guesses a value the client did not send.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dataclient/codec/envelope.h"

namespace kovra::server {

class RequestParams {
  public:
    explicit RequestParams(const RequestEnvelope& request) : request_(request) {}

    bool Has(std::string_view name) const { return request_.Find(name) != nullptr; }
    const std::string& Text(std::string_view name) const;
    std::string TextOr(std::string_view name, std::string_view fallback) const;
    // Leading and trailing blanks, an optional sign, decimal digits, 32 bits.
    std::int32_t Int(std::string_view name) const;
    // "SIM" or "S" (any case) is true, everything else false; absent is false.
    bool Flag(std::string_view name) const;

  private:
    const RequestEnvelope& request_;
};

}  // namespace kovra::server

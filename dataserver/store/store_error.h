// The store's own failure: a text for the user, raised by the storage back
// ends and the request readers, and turned into an error reply (a nonzero
// result code with the text) at the one place that answers requests.
#pragma once

#include <stdexcept>
#include <string>

namespace kovra::server {

class StoreError : public std::runtime_error {
  public:
    explicit StoreError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace kovra::server

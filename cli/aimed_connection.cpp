/*
 * Opens the wrapped Asio connection at the host and port fixed at creation, each replacing the
 * caller's value only when it was given.
 */
#include "cli/aimed_connection.h"

#include "dataclient/asio_connection.h"

namespace kovra::cli {

AimedConnection::AimedConnection(std::optional<std::string> host, std::optional<int> port)
    : inner_(std::make_unique<AsioConnection>()), host_(std::move(host)), port_(port) {}

void AimedConnection::OpenAsync(const std::string& host, int port,
                                const ConnectionSecurity& security) {
    inner_->OpenAsync(host_.value_or(host), port_.value_or(port), security);
}

}  // namespace kovra::cli

// Proving ourselves to the server right after connecting, and learning who it
// is. A peer that takes connections but is no data server (another service
// on the port, a silent one) is told as such: its bytes are no frame, or it
// does not answer within the installation's authentication time.

#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/codec/text_lines.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/number_text.h"

namespace kovra {

namespace {

class AuthenticationScope {
  public:
    explicit AuthenticationScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~AuthenticationScope() { flag_ = false; }
    AuthenticationScope(const AuthenticationScope&) = delete;
    AuthenticationScope& operator=(const AuthenticationScope&) = delete;

  private:
    bool& flag_;
};

}  // namespace

bool TCD::Authenticate() {
    AuthenticationReply answer;
    bool sent = false;
    {
        const AuthenticationScope scope(authenticating_);
        sent = Issue(requests::Authenticate(installation_.AccessToken),
                     ErrorPrefix(*FindCommand(61)), [&](std::string_view data) {
                         if (ParseAuthenticationReply(data, answer) != CodecError::None) {
                             throw EServidorDadosError(kErrDataSize);
                         }
                     });
    }
    if (!sent) return false;
    serverName_ = FindLineValue(answer.Text, "SDAUTSERVIDORNOME");
    serverVersion_ = RealFromText(FindLineValue(answer.Text, "SDAUTSERVIDORVERSAO"));
    serverDescription_ = FindLineValue(answer.Text, "SDAUTSERVIDORDESCRICAO");
    serverThreadId_ = IntFromText(FindLineValue(answer.Text, "SDAUTSERVIDORTHREADID"));
    return answer.Result == 0;
}

std::string TCD::NotADataServerText(int code) {
    if (!authenticating_) return {};
    const std::string peer = address_ + ":" + std::to_string(port_);
    if (framing_.HeldBytes() > 0) {
        return peer +
               " n\xE3o respondeu como Servidor de Dados (os dados recebidos n\xE3o s\xE3o do "
               "protocolo).";
    }
    if (code != kErrTimeout) return {};
    const int32_t ms = installation_.AuthenticationReplyMs;
    const std::string time = ms == 1000       ? std::string("1 segundo")
                             : ms % 1000 == 0 ? std::to_string(ms / 1000) + " segundos"
                                              : std::to_string(ms) + " milissegundos";
    return peer + " n\xE3o respondeu como Servidor de Dados em " + time + ".";
}

}  // namespace kovra

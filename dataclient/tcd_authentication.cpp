// Proving ourselves to the server right after connecting, and learning who it is.

#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/codec/text_lines.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/number_text.h"

namespace kovra {

bool TCD::Authenticate() {
    AuthenticationReply answer;
    const bool sent = Issue(requests::Authenticate(installation_.AccessToken),
                            ErrorPrefix(*FindCommand(61)), [&](std::string_view data) {
                                if (ParseAuthenticationReply(data, answer) != CodecError::None) {
                                    throw EServidorDadosError(kErrDataSize);
                                }
                            });
    if (!sent) return false;
    serverName_ = FindLineValue(answer.Text, "SDAUTSERVIDORNOME");
    serverVersion_ = RealFromText(FindLineValue(answer.Text, "SDAUTSERVIDORVERSAO"));
    serverDescription_ = FindLineValue(answer.Text, "SDAUTSERVIDORDESCRICAO");
    serverThreadId_ = IntFromText(FindLineValue(answer.Text, "SDAUTSERVIDORTHREADID"));
    return answer.Result == 0;
}

}  // namespace kovra

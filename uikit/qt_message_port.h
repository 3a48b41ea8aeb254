#pragma once

// The message port of the windows: every message and question of the core
// is shown in the message dialog (qv_mensagens.h). Install it at start:
//
//   QtMessagePort messages;
//   ScopedMessagePort use(messages);

#include "foundation/message_port.h"

namespace kovra {

class QtMessagePort : public MessagePort {
  public:
    void Show(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool Ask(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                     bool doubleCheck) override;
};

}  // namespace kovra

#pragma once

// The message port of Renovel: the platform's standard message box, with the
// system's Portuguese titles and buttons. Renovel's own texts are all
// platform messages (ShowPlatformMessage) or the shortcut routine's; when
// the kit's message dialog lands, the shortcut's messages can move to it by
// installing that port instead.

#include "foundation/message_port.h"

namespace kovra::updater {

class PlatformMessagePort : public MessagePort {
  public:
    void Show(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool Ask(char kind, std::string_view text, bool highlight, int top, int left) override;
    bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                     bool doubleCheck) override;
};

}  // namespace kovra::updater

/*
 * Sends every message and question to one process-wide port, held as an atomic pointer. A null
 * pointer stands for the silent port, so callers always get a usable reference. The free functions
 * only fix the kind letter and pass -1, -1 to centre the dialog.
 */
#include "foundation/message_port.h"

#include <atomic>

namespace kovra {

namespace {

// Answering false means that an action waiting for a yes does not go ahead when nobody can be
// asked.
class SilentMessagePort : public MessagePort {
  public:
    void Show(char, std::string_view, bool, int, int) override {}
    bool Ask(char, std::string_view, bool, int, int) override { return false; }
    bool AskWithCare(char, std::string_view, bool, int, int, bool) override { return false; }
};

SilentMessagePort& Silent() {
    static SilentMessagePort port;
    return port;
}

std::atomic<MessagePort*> current{nullptr};

}  // namespace

void SetMessagePort(MessagePort* port) {
    current.store(port);
}

MessagePort& CurrentMessagePort() {
    // Loaded once, so the null test and the use see the same pointer even if another port is
    // stored in between.
    MessagePort* port = current.load();
    return port ? *port : Silent();
}

// The exchange installs the new port and fetches the old one in a single step. Nested scopes must
// end in reverse order: if A ends before B, B's destructor puts A's port back after A is gone.
ScopedMessagePort::ScopedMessagePort(MessagePort& port) : previous_(current.exchange(&port)) {}

ScopedMessagePort::~ScopedMessagePort() {
    current.store(previous_);
}

void ShowError(std::string_view text, bool highlight) {
    CurrentMessagePort().Show('E', text, highlight, -1, -1);
}

void ShowInformation(std::string_view text, bool highlight) {
    CurrentMessagePort().Show('I', text, highlight, -1, -1);
}

void ShowWarning(std::string_view text, bool highlight) {
    CurrentMessagePort().Show('W', text, highlight, -1, -1);
}

bool AskConfirmation(std::string_view text, bool highlight) {
    return CurrentMessagePort().Ask('C', text, highlight, -1, -1);
}

bool AskWithCare(char kind, std::string_view text, bool doubleCheck, bool highlight) {
    // The port takes highlight before the position and doubleCheck last, the reverse of this
    // function; both are bool, so the compiler would not notice a swap.
    return CurrentMessagePort().AskWithCare(kind, text, highlight, -1, -1, doubleCheck);
}

std::string MessageKindTitle(char kind) {
    switch (kind) {
        case 'W':
            return "Advert\xEAncia";
        case 'I':
            return "Informa\xE7\xE3o";
        case 'C':
            return "Confirma\xE7\xE3o";
        default:
            return "Erro";
    }
}

std::string MessageKindPicture(char kind) {
    switch (kind) {
        case 'W':
            return "BLUE_ADVERTENCIA";
        case 'I':
            return "BLUE_INFO3232";
        case 'C':
            return "BLUE_INTERROGACAO";
        default:
            return "BLUE_X1";
    }
}

// 'W' highlighted gives 4; 'W' plain and 'I' highlighted both give 3.
int MessageEnvironment(char kind, bool highlight) {
    return highlight && kind != 'I' ? 4 : 3;
}

}  // namespace kovra

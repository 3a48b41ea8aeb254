#include "uikit/application.h"

#include <exception>

#include "dataclient/server_error.h"
#include "foundation/message_port.h"

namespace kovra {

tQvApplication::tQvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool tQvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCaughtException();
        return false;
    }
}

void ShowCaughtException() noexcept {
    if (!std::current_exception()) return;
    try {
        try {
            throw;
        } catch (const EServidorDadosError&) {
            // Shown once already, where it was raised.
        } catch (const std::exception& error) {
            const std::string_view text = error.what();
            ShowError(text.empty() ? ServerErrorText(kErrGeneric) : std::string(text));
        } catch (...) {
            ShowError(ServerErrorText(kErrGeneric));
        }
    } catch (...) {
        // Showing failed too: nothing more can be done here.
    }
}

}  // namespace kovra

/*
 * Keeps an exception thrown by a window's code from unwinding through Qt's event loop, and loads
 * the toolkit's translations at start-up. notify wraps each event delivery and leaves the choice
 * of what to show to ShowCaughtException, which other catch blocks can call as well.
 */
#include "uikit/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "dataclient/server_error.h"
#include "foundation/message_port.h"
#include "foundation/ui_language.h"

namespace kovra {

tQvApplication::tQvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallToolkitTranslations(*this);
}

bool InstallToolkitTranslations(QCoreApplication& application) {
    const QLocale locale(QString::fromStdString(UiLanguageOfEnvironment()));
    // The application owns the translator once it loads; a failed one is deleted at once.
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool tQvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCaughtException();
        return false;
    }
}

void ShowCaughtException() noexcept {
    // A bare throw with no exception in flight would terminate the program.
    if (!std::current_exception()) return;
    try {
        // The inner try sorts the rethrown exception by type. The outer one catches a failure of
        // ShowError itself, which would otherwise end the program because this function is
        // noexcept.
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

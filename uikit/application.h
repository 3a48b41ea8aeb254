#pragma once

// The windows' application: Qt's QApplication whose event delivery catches
// what a window's code lets escape. A failed data-server request was shown to
// the user once when EServidorDadosError was raised, so it is swallowed here;
// any other exception is shown as an error (through the message port) and
// the program goes on.
//
// Code that catches on its own (a slot that must not let a failure unwind
// through Qt) ends its catch-all with ShowCaughtException().
//
// It speaks the user's language in the toolkit's own texts (standard buttons,
// file dialogs, input boxes): the toolkit's translations for the locale of the
// environment, Portuguese (Brazil) when none is set (foundation/ui_language.h).
//
// Thread rules: the UI thread.

#include <QApplication>

namespace kovra {

class tQvApplication : public QApplication {
    Q_OBJECT

  public:
    tQvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs the toolkit's translations for the environment's language; false
// when none are installed for it (the toolkit then speaks English).
bool InstallToolkitTranslations(QCoreApplication& application);

// Inside a catch block: shows the exception being handled as the application
// does (nothing for an EServidorDadosError, its text for any other, "Erro"
// when it carries none). Outside a catch block it does nothing.
void ShowCaughtException() noexcept;

}  // namespace kovra

#pragma once
// tQvPanelsManager: a stack of panels filling one host panel, of which at
// most one is visible. The login window and the section windows switch their
// steps with it.
//
// Thread rules: the UI thread.

#include <QPointer>
#include <QString>
#include <vector>

class QWidget;

namespace kovra {

class tQvPanelsManager {
  public:
    explicit tQvPanelsManager(QWidget* host);

    // A hidden panel inside the host, filling it, with an empty caption and
    // the given object name; it is managed from then on.
    QWidget* NewPanel(const QString& name);
    // Manages a panel that exists already (it is put into the host's layout).
    void Adopt(QWidget* panel);
    // Hides every managed panel, then shows this one when it is managed and
    // answers true; any other panel (or none) leaves all hidden: false.
    bool Show(QWidget* panel);
    QWidget* Shown() const { return shown_; }
    QWidget* Host() const { return host_; }

  private:
    QPointer<QWidget> host_;
    std::vector<QPointer<QWidget>> panels_;
    QPointer<QWidget> shown_;
};

}  // namespace kovra

/*
 * Keeps a list of panels in one host and switches between them. NewPanel creates a panel and
 * passes it to Adopt, which hides it and adds it to the list that Show works on.
 */
#include "uikit/qv_panels_manager.h"

#include <QVBoxLayout>
#include <QWidget>

#include "uikit/qv_panel.h"

namespace kovra {

namespace {

QLayout* HostLayout(QWidget* host) {
    // A layout the host already has is kept with its own margins; only a new one is set to zero.
    if (host->layout() == nullptr) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    return host->layout();
}

}  // namespace

tQvPanelsManager::tQvPanelsManager(QWidget* host) : host_(host) {}

QWidget* tQvPanelsManager::NewPanel(const QString& name) {
    auto* panel = new tQvPanel(qvpnEst20Normal, host_);
    panel->setObjectName(name);
    panel->setWindowTitle(QString());
    Adopt(panel);
    return panel;
}

void tQvPanelsManager::Adopt(QWidget* panel) {
    if (panel == nullptr) return;
    panel->hide();
    if (host_ && panel->parentWidget() == host_) HostLayout(host_)->addWidget(panel);
    panels_.emplace_back(panel);
}

bool tQvPanelsManager::Show(QWidget* panel) {
    bool managed = false;
    for (const QPointer<QWidget>& p : panels_) {
        // A panel deleted elsewhere leaves a null QPointer in the list, which is passed over.
        if (!p) continue;
        if (p == panel) managed = true;
        p->hide();
    }
    if (!managed) return false;
    panel->show();
    shown_ = panel;
    return true;
}

}  // namespace kovra

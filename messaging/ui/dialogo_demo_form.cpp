/*
 * Shows the lines and progress of a long operation in a window that stays open until the operation
 * ends it. Open clears the panel and sets busy_, which blocks both ways the user could close the
 * window until Close resets it.
 */
#include "messaging/ui/dialogo_demo_form.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "messaging/ui/progress_panel.h"
#include "uikit/qt_text.h"

namespace kovra {

TDialogoDemoForm::TDialogoDemoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TDialogoDemoForm");
    auto* layout = new QVBoxLayout(this);
    panel_ = new ProgressPanel(this);
    layout->addWidget(panel_);
    resize(480, 260);
}

QString TDialogoDemoForm::Text() const {
    return panel_->Text();
}

void TDialogoDemoForm::Open(std::string_view title) {
    setWindowTitle(ToQString(title));
    panel_->ClearLines();
    panel_->Reset();
    busy_ = true;
    // Shown without a nested event loop, so control returns at once to the operation.
    show();
}

void TDialogoDemoForm::AddLine(std::string_view line) {
    panel_->AddLine(line);
    if (OnLine) OnLine(line);
}

ProgressIndicator* TDialogoDemoForm::Bar() {
    return panel_;
}

void TDialogoDemoForm::Close() {
    busy_ = false;
    hide();
}

void TDialogoDemoForm::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TDialogoDemoForm::reject() {
    // Escape comes here without passing through closeEvent, so busy_ is tested again.
    if (!busy_) QDialog::reject();
}

}  // namespace kovra

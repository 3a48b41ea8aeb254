/*
 * Shows a running transfer and records a wish to stop it. Each setter stores its number and ends
 * in Show(), which redraws the label and the bar from position_ and maximum_. Control flows the
 * other way through reject(), which raises cancelled_ for the transfer to read by
 * CancelRequested().
 */
#include "filestore/ui/transfer_progress_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "uikit/colour_apply.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// The bar holds int; positions are scaled to thousandths of the whole.
constexpr int kBarSteps = 1000;

}  // namespace

TTransferProgressForm::TTransferProgressForm(const std::string& title,
                                             const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent) {
    setObjectName("TTransferProgressForm");
    setWindowTitle(ToQString(title));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    auto* shown = new QLabel(ToQString(text), this);
    shown->setObjectName("linhas");
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(shown);
    bytes_ = new QLabel(this);
    bytes_->setObjectName("bytes");
    layout->addWidget(bytes_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("barra");
    bar_->setRange(0, kBarSteps);
    bar_->setAccessibleName(ToQString(title));
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton("&Cancelar", this);
    cancel_->setObjectName("cancelar");
    cancel_->setIcon(PictureByName("BLUE_X", 16));
    connect(cancel_, &QPushButton::clicked, this, &TTransferProgressForm::reject);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    setMinimumWidth(480);
    ApplyPadraoCor(this, true, 0, nullptr, 2);
    Show();
    show();
}

void TTransferProgressForm::SetMaximum(int64_t maximum) {
    maximum_ = std::max<int64_t>(maximum, 0);
    Show();
}

void TTransferProgressForm::SetPosition(int64_t position) {
    // Only a negative position is changed, to 0. One past the maximum is kept: with a maximum of
    // 100, a position of 120 appears in the label while the bar stays full.
    position_ = std::clamp<int64_t>(position, 0, std::max<int64_t>(maximum_, position));
    Show();
}

void TTransferProgressForm::Step(int64_t by) {
    SetPosition(position_ + by);
}

void TTransferProgressForm::Reset() {
    SetPosition(0);
}

// Escape and the close box arrive here too; QDialog::reject() is not called, since it would hide
// the window.
void TTransferProgressForm::reject() {
    // The window stays until the transfer ends; the cancel is taken between pieces.
    cancelled_ = true;
    cancel_->setEnabled(false);
}

void TTransferProgressForm::Show() {
    bytes_->setText(QString("%1 de %2 bytes").arg(position_).arg(maximum_));
    // Multiplying before dividing keeps the fraction: 500 of 2000 gives 500000 / 2000 = 250 steps,
    // where 500 / 2000 would be 0. A maximum of 0 leaves the bar empty instead of dividing by it.
    const int steps =
        maximum_ > 0
            ? static_cast<int>(std::min<int64_t>(position_, maximum_) * kBarSteps / maximum_)
            : 0;
    bar_->setValue(steps);
}

TransferWindowFactory TransferProgressWindows() {
    // The active window is looked up at each call, not when the factory is handed over.
    return [](const std::string& title, const std::vector<std::string>& lines) {
        return std::unique_ptr<ProgressIndicator>(
            new TTransferProgressForm(title, lines, QApplication::activeWindow()));
    };
}

}  // namespace kovra

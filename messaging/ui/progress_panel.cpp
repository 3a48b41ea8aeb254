/*
 * Shows running text above a bar that is driven by 64-bit counts. The maximum and the position are
 * stored here, and each change ends in ShowPosition, which maps their ratio to the bar's fixed int
 * range. Since positions are clamped to the maximum, a maximum above zero has to be set before a
 * position has any effect.
 */
#include "messaging/ui/progress_panel.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "uikit/qt_text.h"

namespace kovra {

namespace {
constexpr int kBarRange = 1000000;
}

ProgressPanel::ProgressPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("progressText");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setAccessibleName("Progresso");
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progressBar");
    bar_->setRange(0, kBarRange);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    layout->addWidget(text_, 1);
    layout->addWidget(bar_);
}

void ProgressPanel::AddLine(std::string_view line) {
    const QString text = ToQString("  " + std::string(line));
    // An empty area already has its first, empty line.
    if (text_->document()->isEmpty()) {
        // The leading newline gives the same pattern as the two appends below: a blank line, then
        // the text.
        text_->setPlainText("\n" + text);
        return;
    }
    text_->appendPlainText(QString());
    text_->appendPlainText(text);
}

void ProgressPanel::ClearLines() {
    text_->clear();
}

QString ProgressPanel::Text() const {
    return text_->toPlainText();
}

void ProgressPanel::SetMaximum(int64_t maximum) {
    maximum_ = std::max<int64_t>(maximum, 0);
    ShowPosition();
}

void ProgressPanel::SetPosition(int64_t position) {
    // A step too far stops at the full bar, and a negative result stops at the empty one.
    position_ = std::clamp<int64_t>(position, 0, maximum_);
    ShowPosition();
}

void ProgressPanel::Step(int64_t by) {
    SetPosition(position_ + by);
}

void ProgressPanel::Reset() {
    position_ = 0;
    ShowPosition();
}

void ProgressPanel::ShowPosition() {
    // Position 3 of 4 gives 0.75 and a bar value of 750000; a zero maximum gives an empty bar
    // instead of a division by zero.
    const double share =
        maximum_ > 0 ? static_cast<double>(position_) / static_cast<double>(maximum_) : 0.0;
    bar_->setValue(static_cast<int>(share * kBarRange));
}

}  // namespace kovra

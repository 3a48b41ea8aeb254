/*
 * Draws one level of a menu tree as a scrolling column of buttons and moves between levels. The
 * level shown is held as a path of pointers from the root down, and each move changes that path
 * and then rebuilds all the buttons and the title from it. The pointers lead into the tree the
 * caller owns, so the tree must outlive the column and its items must stay in place while they are
 * shown.
 */
#include "app/menu_column.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "uikit/design_pixels.h"

namespace kovra {

namespace {

QString WithoutAmpersands(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

QString MenuTitlePath(const std::vector<const tKovraMenuItem*>& path) {
    QStringList parts;
    for (const tKovraMenuItem* item : path)
        parts << WithoutAmpersands(item->Caption);
    return parts.join(QStringLiteral(" / "));
}

TMenuButtonColumn::TMenuButtonColumn(const tKovraMenuItem& root, QLabel* title, QWidget* parent)
    : QScrollArea(parent), root_(root), title_(title), content_(new QWidget) {
    setObjectName("ColunaMenu");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout_ = new QVBoxLayout(content_);
    layout_->setContentsMargins(2, 2, 2, 2);
    layout_->setSpacing(4);
    setWidget(content_);
    ShowLevel({&root_});
}

void TMenuButtonColumn::ShowLevel(std::vector<const tKovraMenuItem*> path) {
    path_ = std::move(path);
    Rebuild();
}

// From the top level, whose path is just the root, this leaves an empty path and still returns
// true; the next call returns false and changes nothing.
bool TMenuButtonColumn::Up() {
    if (path_.empty()) return false;
    path_.pop_back();
    Rebuild();
    return true;
}

void TMenuButtonColumn::Rebuild() {
    // takeAt hands over the layout item but not its widget, so both are deleted here. The stretch
    // at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (path_.empty()) {
        AddButton(root_);
    } else {
        for (const tKovraMenuItem& item : path_.back()->Children)
            AddButton(item);
    }
    layout_->addStretch(1);
    if (title_ != nullptr) title_->setText(MenuTitlePath(path_));
}

void TMenuButtonColumn::AddButton(const tKovraMenuItem& item) {
    if (item.Separator) {
        auto* line = new QFrame(content_);
        line->setFrameShape(QFrame::HLine);
        line->setFixedHeight(1);
        line->setProperty("kovraColourKind", "bevel");
        layout_->addWidget(line);
        return;
    }
    auto* button = new QPushButton(item.Caption, content_);
    button->setObjectName("Coluna_" + WithoutAmpersands(item.Caption));
    button->setAccessibleName(WithoutAmpersands(item.Caption));
    button->setMinimumHeight(DesignPixels(kButtonHeight, this));
    button->setMaximumHeight(DesignPixels(kButtonHeight, this));
    button->setEnabled(item.Enabled);
    // The constructor builds the first level before a caller can set IconSource, so icons appear
    // there only after another Rebuild.
    if (IconSource && !item.Picture.empty()) {
        button->setIcon(IconSource(item.Picture));
        button->setIconSize(QSize(DesignPixels(24, this), DesignPixels(24, this)));
    }
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
    const tKovraMenuItem* pressed = &item;
    connect(button, &QPushButton::clicked, this, [this, pressed] { Press(*pressed); });
    layout_->addWidget(button);
}

void TMenuButtonColumn::Press(const tKovraMenuItem& item) {
    if (!item.Children.empty()) {
        // A copy, captured by value below, because path_ may change before the posted call runs.
        std::vector<const tKovraMenuItem*> path = path_;
        path.push_back(&item);
        // Posted: the button pressed goes with the level it belongs to.
        QMetaObject::invokeMethod(
            this, [this, path] { ShowLevel(path); }, Qt::QueuedConnection);
        return;
    }
    if (item.Action) item.Action();
}

void TMenuButtonColumn::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    QScrollBar* bar = verticalScrollBar();
    // Turning the wheel up gives a positive delta and lowers the value: 240 is two notches, so 20
    // pixels up. setValue keeps the result within the bar's range.
    bar->setValue(bar->value() - notches * kWheelStep);
    event->accept();
}

}  // namespace kovra

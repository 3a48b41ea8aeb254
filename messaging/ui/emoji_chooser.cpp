/*
 * Lets the user pick one emoji from a scrolling grid of buttons and returns its number. Choose
 * first calls Prepare, which rebuilds the buttons only when they are missing or their colours are
 * out of date, then runs the window modally. A click stores the number in chosen_ and accepts the
 * dialog. Place lays the buttons out after each rebuild and each resize.
 */
#include "messaging/ui/emoji_chooser.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/emoji_table.h"
#include "foundation/obj_padrao_cor.h"
#include "messaging/message_rules.h"
#include "uikit/colour_mapping.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

constexpr int kButton = 40;
constexpr int kGap = 4;
constexpr int kSide = 16;

constexpr int kPerRow = 9;

QColor IconColour() {
    return PictureTint(PadraoCor().Environment(2));
}

}  // namespace

tFormBlueEmojisSelect& tFormBlueEmojisSelect::Instance() {
    static tFormBlueEmojisSelect* window = new tFormBlueEmojisSelect;
    return *window;
}

tFormBlueEmojisSelect::tFormBlueEmojisSelect() : QDialog(nullptr) {
    setObjectName("tFormBlueEmojisSelect");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    grid_ = new QWidget;
    scroll_->setWidget(grid_);
    layout->addWidget(scroll_);
    setAccessibleName("Emojis");
    // Wide enough for nine buttons: 32 + 9 * 44 = 428 plus the scroll bar. Place then gets 396
    // between the margins, and (396 + 4) / 44 gives 9 per row.
    resize(kSide * 2 + kPerRow * (kButton + kGap) + ScrollBarWidth(), 300);
}

void tFormBlueEmojisSelect::Rebuild() {
    rebuilding_ = true;
    for (QToolButton* button : buttons_)
        delete button;
    buttons_.clear();
    const QColor colour = IconColour();
    for (int32_t number : OfferedEmojis()) {
        auto* button = new QToolButton(grid_);
        button->setObjectName(QString("emoji%1").arg(number));
        button->setFixedSize(kButton, kButton);
        button->setIconSize(QSize(32, 32));
        const tRegIDs* row = tIDsBlueEmoji::Instance().FindId(number);
        // An emoji without a table row still gets its button and name, only no icon.
        if (row != nullptr) button->setIcon(PictureByName(row->ImageName, 32, colour));
        button->setAccessibleName(ToQString(EmojiName(number)));
        button->setToolTip(button->accessibleName());
        button->setProperty("emoji", number);
        connect(button, &QToolButton::clicked, this, [this, number] {
            if (rebuilding_) return;
            chosen_ = number;
            accept();
        });
        buttons_.push_back(button);
    }
    // Prepare compares these two values to decide whether the buttons still fit the current
    // colours.
    patternBuilt_ = PadraoCor().CurrentId();
    colourBuilt_ = colour.rgba();
    ++builds_;
    rebuilding_ = false;
    Place();
}

int tFormBlueEmojisSelect::ScrollBarWidth() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Rows that fill the window's width (its scroll area follows the window only
// after this, so the window's own width is measured).
void tFormBlueEmojisSelect::Place() {
    // The scroll bar's width is set aside even while the bar is hidden, so its appearance does not
    // change the number of buttons per row.
    const int inner = width() - ScrollBarWidth();
    const int width = std::max(kButton, inner - 2 * kSide);
    // The last button needs no gap after it, hence the added kGap. The lower bounds keep at least
    // one button per row and the divisions below away from zero.
    const int perRow = std::max(1, (width + kGap) / (kButton + kGap));
    int i = 0;
    for (QToolButton* button : buttons_) {
        button->move(kSide + (i % perRow) * (kButton + kGap),
                     kGap + (i / perRow) * (kButton + kGap));
        button->show();
        ++i;
    }
    // Rounds up so that a partly filled row counts: 20 buttons at 9 per row give 28 / 9 = 3 rows,
    // and a height of 4 + 3 * 44 = 136.
    const int rows = (i + perRow - 1) / perRow;
    grid_->resize(std::max(kButton, inner), kGap + rows * (kButton + kGap));
}

void tFormBlueEmojisSelect::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Place();
}

void tFormBlueEmojisSelect::Prepare() {
    // The colour is compared as well as the pattern's id, so a colour changed under the same id
    // also causes a rebuild.
    if (buttons_.empty() || patternBuilt_ != PadraoCor().CurrentId() ||
        colourBuilt_ != IconColour().rgba())
        Rebuild();
}

int32_t tFormBlueEmojisSelect::Choose(const QString& caption, int32_t current, QWidget* parent) {
    Prepare();
    // The flags are passed again because setParent without them would turn the dialog into a child
    // widget embedded in the parent.
    setParent(parent, windowFlags());
    setWindowTitle(caption);
    chosen_ = -1;
    for (QToolButton* button : buttons_)
        if (current > 0 && button->property("emoji").toInt() == current) button->setFocus();
    const int result = exec();
    // Detached again, since a parent deletes its children and would take the run's only window
    // with it.
    setParent(nullptr, windowFlags());
    return result == QDialog::Accepted ? chosen_ : -1;
}

}  // namespace kovra

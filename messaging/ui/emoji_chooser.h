#pragma once
// tFormBlueEmojisSelect: the emoji chooser of the message dialog. One window
// serves the whole run; its buttons (40 by 40, the emoji at 32 by 32 in the
// icon colour of the dialogs' colours) are built on first use and again when
// the colour pattern changed since. The attachment, key and books emojis are
// never offered. Buttons are named "emoji<number>", laid out in rows that fill
// the window's width, and carry the emoji's name for screen readers.

#include <QDialog>
#include <cstdint>
#include <vector>

class QGridLayout;
class QScrollArea;
class QToolButton;

namespace kovra {

class tFormBlueEmojisSelect : public QDialog {
    Q_OBJECT
  public:
    // The run's window, made on first use.
    static tFormBlueEmojisSelect& Instance();
    // The chosen emoji, or -1 when cancelled.
    int32_t Choose(const QString& caption, int32_t current, QWidget* parent);
    // Builds the buttons when none are built or the pattern changed.
    void Prepare();
    int32_t Builds() const { return builds_; }
    const std::vector<QToolButton*>& Buttons() const { return buttons_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    tFormBlueEmojisSelect();
    void Rebuild();
    void Place();
    int ScrollBarWidth() const;

    QScrollArea* scroll_;
    QWidget* grid_;
    std::vector<QToolButton*> buttons_;
    int32_t chosen_ = -1;
    int patternBuilt_ = -1;
    uint32_t colourBuilt_ = 0;
    int32_t builds_ = 0;
    bool rebuilding_ = false;
};

}  // namespace kovra

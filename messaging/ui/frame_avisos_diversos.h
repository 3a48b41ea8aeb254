#pragma once
// TFrameAvisosDiversos: the warning frame of the section windows' error
// panel. A 64 by 64 warning picture centred above a bold, centred,
// word-wrapped text; its top and bottom margins are a quarter of the frame's
// height when it is at least 190 pixels high, else 6 pixels.

#include <QWidget>
#include <string_view>

class QLabel;

namespace kovra {

class TFrameAvisosDiversos : public QWidget {
    Q_OBJECT

  public:
    explicit TFrameAvisosDiversos(QWidget* parent = nullptr);

    void SetText(std::string_view cp1252);
    QString Text() const;
    // The margin above and below for a frame of that height.
    static int VerticalMargin(int height);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* picture_;
    QLabel* text_;
};

}  // namespace kovra

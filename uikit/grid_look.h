#pragma once
// The list grid's appearance properties. The colour patterns set them by the
// list-view rule (rows: background, text, highlight and its text; the 2020
// header: its colour, its font colour, the dividers and the pictures'
// colour); an invalid colour keeps the view's own default.

#include <QColor>
#include <QFont>

namespace kovra {

enum class tGradeHeaderStyle { qvgvtHeaderStyleDefault, qvgvtHeaderStyle20 };

struct tGradeLook {
    tGradeHeaderStyle HeaderStyle = tGradeHeaderStyle::qvgvtHeaderStyleDefault;
    QColor Color;      // rows' background
    QColor FontColor;  // rows' text
    QColor ColorHighLight;
    QColor ColorHighLightText;
    QColor HeaderColor;
    QColor HeaderFontColor;
    QColor HeaderDividersColor;
    int HeaderDividersWidth = 1;
    QColor StyleIconsColor;
    QFont HeaderFont;
    bool HeaderFontSet = false;
};

}  // namespace kovra

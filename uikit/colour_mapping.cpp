/*
 * Turns one control's colour rule into what Qt paints with. PaintControl hands the rule whole to a
 * ColourReceiver; any other widget gets a palette from PaletteOf, then a sheet from StyleSheetOf,
 * then a tinted icon from TintPicture. An invalid QColor stands for "none" all the way through:
 * SetRole skips it and Css returns an empty string, so the widget's own default stays in force.
 * The palette has to be set before the sheet is built, because ButtonSheet reads fallback colours
 * back from the control. PaintMenuBar is separate and works through a style sheet alone.
 */
#include "uikit/colour_mapping.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPalette>
#include <QWidget>

#include "foundation/contrast.h"
#include "foundation/theme_colours.h"
#include "uikit/colour_receiver.h"
#include "uikit/pictures.h"
#include "uikit/qv_panel.h"

namespace kovra {

namespace {

// Sets the role in all three colour groups, the disabled one included. Skipping an invalid colour
// leaves the role unset in the palette, so it still comes from the parent.
void SetRole(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    if (colour.isValid()) palette.setColor(role, colour);
}

// Call it after SetRole for the same role, which would otherwise overwrite the disabled group.
void SetDisabledRole(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
    if (colour.isValid()) palette.setColor(QPalette::Disabled, role, colour);
}

// Midpoint of each channel in whole numbers: 255 and 0 give 127. If either colour is invalid so is
// the result, and Css then drops the property.
QColor Blend(const QColor& a, const QColor& b) {
    if (!a.isValid() || !b.isValid()) return QColor();
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Kinds that get the Button and ButtonText roles and may get a ButtonSheet. GridButtonBar is left
// out because it shares the roles but not the sheet; PaletteOf adds it by hand.
bool IsButtonKind(ColourKind kind) {
    return kind == ColourKind::SpeedButton || kind == ColourKind::PushButton ||
           kind == ColourKind::ChoiceButton;
}

// Kinds whose content is drawn on Base with Text, so PaletteOf fills those roles as well as Window
// and WindowText.
bool IsInputKind(ColourKind kind) {
    return kind == ColourKind::ListView || kind == ColourKind::Grid || kind == ColourKind::Edit ||
           kind == ColourKind::ListChoiceEdit || kind == ColourKind::Memo ||
           kind == ColourKind::ProgressBar;
}

// Colours as Qt takes them.
struct QtColours {
    // Theme colours become fixed RGB values here, so a control follows a later theme change only
    // when it is painted again.
    explicit QtColours(const ControlColours& c)
        : background(ToQColor(c.Background)),
          text(ToQColor(c.Text)),
          disabled(ToQColor(c.DisabledText)),
          highlight(ToQColor(c.Highlight)),
          highlightText(ToQColor(c.HighlightText)),
          readOnly(ToQColor(c.ReadOnlyBackground)),
          frame(ToQColor(c.Frame)),
          frameHighlight(ToQColor(c.FrameHighlight)),
          frameShadow(ToQColor(c.FrameShadow)),
          glyph(ToQColor(c.Glyph)) {}
    QColor background, text, disabled, highlight, highlightText, readOnly, frame, frameHighlight,
        frameShadow, glyph;
};

// Later calls win over earlier ones for the same role, so the general roles come first and the
// special cases of a kind after them.
QPalette PaletteOf(ColourKind kind, const QtColours& c) {
    QPalette palette;  // nothing set: every role left alone is inherited
    SetRole(palette, QPalette::Window, c.background);
    SetRole(palette, QPalette::WindowText, c.text);
    SetDisabledRole(palette, QPalette::WindowText, c.disabled);
    if (IsInputKind(kind)) {
        SetRole(palette, QPalette::Base, c.background);
        SetRole(palette, QPalette::Text, c.text);
        SetDisabledRole(palette, QPalette::Text, c.disabled);
    }
    if (IsButtonKind(kind) || kind == ColourKind::GridButtonBar) {
        SetRole(palette, QPalette::Button, c.background);
        SetRole(palette, QPalette::ButtonText, c.text);
    }
    // A line is drawn with WindowText when plain and with Dark and Light when sunken or raised, so
    // the frame colour goes to all of them. It replaces the text colour set above, in the disabled
    // group too; with no frame colour the text colour stays.
    if (kind == ColourKind::Bevel) {
        SetRole(palette, QPalette::WindowText, c.frame);
        SetRole(palette, QPalette::Dark, c.frame);
        // Without a shadow colour both edges take the frame colour, and the line looks flat.
        SetRole(palette, QPalette::Light, c.frameShadow.isValid() ? c.frameShadow : c.frame);
    }
    SetRole(palette, QPalette::Highlight, c.highlight);
    SetRole(palette, QPalette::HighlightedText, c.highlightText);
    return palette;
}

// Gives one declaration with a trailing space, such as "color: #102030; ", or nothing. Callers can
// therefore join the pieces without checking which colours exist.
QString Css(const char* property, const QColor& colour) {
    if (!colour.isValid()) return QString();
    return QStringLiteral("%1: %2; ").arg(QLatin1String(property), colour.name());
}

// A transparent speed button paints no face of its own: the panel under it
// shows through, whatever colour the rule names for it (on a button panel
// that colour is the button slot, which the patterns leave light while the
// text is made for the dark panel).
bool SeeThrough(const QWidget* control, ColourKind kind) {
    // An unset property counts as transparent; only an explicit false gives a speed button its
    // face. A QPushButton given the speed button kind keeps its face, since the class is tested
    // too.
    const QVariant transparent = control->property("kovraTransparent");
    return kind == ColourKind::SpeedButton && control->inherits("QToolButton") &&
           (!transparent.isValid() || transparent.toBool());
}

// Once a sheet gives a button a border, Qt stops drawing the native face. The sheet therefore
// names a background in every case, falling back to the palette's button colour, and a border
// colour even when the rule has none.
QString ButtonSheet(const QWidget* control, ColourKind kind, const QtColours& c) {
    const QString type =
        QLatin1String(control->inherits("QToolButton") ? "QToolButton" : "QPushButton");
    const QString background =
        SeeThrough(control, kind) ? QStringLiteral("background-color: transparent; ")
        : c.background.isValid()  ? Css("background-color", c.background)
                                  : QStringLiteral("background-color: palette(button); ");
    // PaletteOf never sets Mid, so this fallback is the inherited colour.
    const QColor frame = c.frame.isValid() ? c.frame : control->palette().color(QPalette::Mid);
    QString sheet =
        QStringLiteral("%1 { border: 1px solid %2; border-radius: 2px; padding: 2px 6px; %3%4}")
            .arg(type, frame.name(), background, Css("color", c.text));
    sheet += QStringLiteral(" %1:hover { %2%3}")
                 .arg(type, Css("background-color", c.highlight), Css("color", c.highlightText));
    // The colour alone is enough here, because the base rule has already fixed the border's width
    // and style. With no highlight colour the block is empty and the border stays as it was.
    sheet += QStringLiteral(" %1:focus, %1:default { %2}")
                 .arg(type, Css("border-color", c.frameHighlight));
    sheet += QStringLiteral(" %1:pressed { %2}").arg(type, Css("background-color", c.highlight));
    // Disabled text lies halfway between text and face instead of coming from c.disabled: black
    // text on a white face gives a grey of 127 in each channel. The palette supplies whichever of
    // the two the rule lacks.
    const QColor disabled =
        Blend(c.text.isValid() ? c.text : control->palette().color(QPalette::ButtonText),
              c.background.isValid() ? c.background : control->palette().color(QPalette::Button));
    sheet += QStringLiteral(" %1:disabled { %2}").arg(type, Css("color", disabled));
    return sheet;
}

// The type is used as the selector, which also matches subclasses, so "QAbstractSpinBox" covers
// every kind of spin box.
QString EditSheet(const char* type, const QtColours& c) {
    const QString name = QLatin1String(type);
    QString sheet =
        QStringLiteral("%1 { border: 1px solid %2; padding: 1px 3px; %3%4}")
            .arg(name, c.frame.isValid() ? c.frame.name() : QStringLiteral("palette(dark)"),
                 Css("background-color", c.background), Css("color", c.text));
    sheet += QStringLiteral(" %1:focus { %2}").arg(name, Css("border-color", c.frameHighlight));
    // The read-only background needs a rule of its own because the base rule has already set a
    // background for all states.
    if (c.readOnly.isValid())
        sheet +=
            QStringLiteral(" %1:read-only { %2}").arg(name, Css("background-color", c.readOnly));
    return sheet;
}

// Takes the unconverted colours, since QtColours carries no header fields. The divider lines must
// come after "border: none", which would otherwise erase them.
QString HeaderSheet(const ControlColours& colours) {
    const QColor dividers = ToQColor(colours.HeaderDividers);
    const QString lines =
        dividers.isValid()
            ? QStringLiteral("border-right: 1px solid %1; border-bottom: 1px solid %1; ")
                  .arg(dividers.name())
            : QString();
    return QStringLiteral("QHeaderView::section { padding: 2px 4px; border: none; %1%2%3}")
        .arg(Css("background-color", ToQColor(colours.HeaderBackground)),
             Css("color", ToQColor(colours.HeaderText)), lines);
}

// The pane and the tabs share one border, placed twice through %1. The selected tab differs only
// in its background and keeps the text colour of the others.
QString PageControlSheet(const ControlColours& colours) {
    const QColor frame = ToQColor(colours.TabFrame);
    const QString border =
        frame.isValid() ? QStringLiteral("border: 1px solid %1; ").arg(frame.name()) : QString();
    return QStringLiteral(
               "QTabWidget::pane { %1} QTabBar::tab { padding: 3px 10px; %1%2%3} "
               "QTabBar::tab:selected { %4}")
        .arg(border, Css("background-color", ToQColor(colours.Tabs)),
             Css("color", ToQColor(colours.TabText)),
             Css("background-color", ToQColor(colours.TabSelected)));
}

// An empty result matters as much as a full one: PaintControl sets it, which clears a sheet left
// by an earlier pattern.
QString StyleSheetOf(const QWidget* control, ColourKind kind, const ControlColours& colours,
                     const QtColours& c) {
    switch (kind) {
        case ColourKind::SpeedButton:
        case ColourKind::PushButton:
        case ColourKind::ChoiceButton:
            // Check boxes and radio buttons have no sheet and keep their native indicator; they
            // are coloured by the palette alone.
            if (control->inherits("QPushButton") || control->inherits("QToolButton"))
                return ButtonSheet(control, kind, c);
            return QString();
        case ColourKind::Edit:
            return EditSheet(control->inherits("QLineEdit") ? "QLineEdit" : "QAbstractSpinBox", c);
        // The drop-down list needs its own rule, because the first selector matches only the box
        // itself.
        case ColourKind::ListChoiceEdit:
            return EditSheet("QComboBox", c) +
                   QStringLiteral(" QComboBox QAbstractItemView { %1%2%3%4}")
                       .arg(Css("background-color", c.background), Css("color", c.text),
                            Css("selection-background-color", c.highlight),
                            Css("selection-color", c.highlightText));
        // The cells take their colours from the palette; only the header sections need a sheet.
        case ColourKind::Grid:
            return HeaderSheet(colours);
        case ColourKind::PageControl:
            return PageControlSheet(colours);
        default:
            return QString();
    }
}

// The icon is rendered at the button's present icon height, so the icon size must be set before
// the control is painted. Buttons without the property keep the icon they have.
void TintPicture(QWidget* control, const QColor& glyph) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    const QVariant name = control->property("kovraPicture");
    if (!button || !name.isValid()) return;
    // Has to stay a named local: the string_view below points into its bytes.
    const QByteArray picture = name.toString().toLatin1();
    const int size = button->iconSize().height();
    button->setIcon(
        QIcon(PictureByName(std::string_view(picture.constData(), picture.size()), size, glyph)));
}

}  // namespace

QColor PictureTint(const tObjAmbienteCores& environment, int slot, int under) {
    return ToQColor(ReadableOn(environment.Read(slot), environment.Read(under), kPictureContrast));
}

// The resolved number is read with red in the high byte, so 0xFF8000 gives red 255, green 128,
// blue 0. The result is opaque.
QColor ToQColor(ColourValue value) {
    const auto rgb = ResolveRgb(value);
    if (!rgb) return QColor();
    return QColor(QRgb(*rgb));
}

void PaintControl(QWidget* control, ColourKind kind, const ControlColours& colours) {
    if (!control) return;
    // Needs dynamic_cast because ColourReceiver is not a QObject. A receiver gets no palette,
    // sheet or picture tint from here, so it must do all of that itself.
    if (auto* receiver = dynamic_cast<ColourReceiver*>(control)) {
        receiver->TakeColours(kind, colours);
        return;
    }
    const QtColours c(colours);
    control->setPalette(PaletteOf(kind, c));
    // A plain child widget does not fill its own background, so without this the Window colour of
    // a panel would not show.
    if (kind == ColourKind::Panel || kind == ColourKind::PlainPanel)
        control->setAutoFillBackground(true);
    if (auto* panel = qobject_cast<tQvPanel*>(control))
        panel->SetEdgeColors(c.frame, c.frameShadow);
    const QString sheet = StyleSheetOf(control, kind, colours, c);
    // Setting a sheet makes Qt restyle the widget and its children even when the text is the same,
    // so an unchanged sheet is skipped. A null and an empty string compare equal here.
    if (control->styleSheet() != sheet) control->setStyleSheet(sheet);
    TintPicture(control, c.glyph);
}

// The QMenu rules sit in the bar's own sheet and reach the menus because a sheet also applies to
// child widgets. Bar and menus share the text and selection colours but have separate backgrounds.
void PaintMenuBar(QWidget* menuBar, const MenuColourMap& m) {
    if (!menuBar) return;
    const QColor frame = ToQColor(m.Frame);
    const QString border =
        frame.isValid() ? QStringLiteral("border: 1px solid %1; ").arg(frame.name()) : QString();
    const QString selected =
        Css("background-color", ToQColor(m.Selected)) + Css("color", ToQColor(m.SelectedText));
    QString sheet = QStringLiteral("QMenuBar { %1%2} QMenuBar::item:selected { %3}")
                        .arg(Css("background-color", ToQColor(m.Base)),
                             Css("color", ToQColor(m.Text)), selected);
    // The disabled rule follows the selected one, so an item in both states keeps the selected
    // background but shows the disabled text colour.
    sheet +=
        QStringLiteral(" QMenu { %1%2%3} QMenu::item:selected { %4} QMenu::item:disabled { %5}")
            .arg(Css("background-color", ToQColor(m.Menu)), Css("color", ToQColor(m.Text)), border,
                 selected, Css("color", ToQColor(m.DisabledText)));
    menuBar->setStyleSheet(sheet);
}

}  // namespace kovra

/*
 * Colours a tree of widgets from one environment of a colour pattern. Walker visits the children
 * of the root, Classify gives each a shape, which decides whether it is painted and entered, and a
 * kind, which decides its rule. RuleOf turns the kind, the panel around the control and its
 * "kovra..." properties into colours, and Paint passes them through ReadableColours before they
 * are applied. The functions at the end install the theme colours before they paint.
 */
#include "uikit/colour_apply.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <map>
#include <optional>

#include "foundation/contrast.h"
#include "uikit/colour_mapping.h"
#include "uikit/qt_theme_colours.h"
#include "uikit/qv_frame.h"
#include "uikit/qv_panel.h"

namespace kovra {

namespace {

// A Leaf is painted and not entered. A Panel is entered in any case but painted only when panels
// are wanted. A PageControl is painted and its pages are entered, a PassThrough is only entered,
// and a Skip is left alone with everything below it.
enum class Shape { Leaf, Panel, PageControl, PassThrough, Skip };

struct Classified {
    Shape shape = Shape::Skip;
    ColourKind kind = ColourKind::PlainPanel;
};

// The "kovraColourKind" property overrides the class of a widget. Nothing is returned when it is
// unset, and Classify then goes by class.
std::optional<Classified> ClassifiedByProperty(const QWidget* widget) {
    static const std::map<QString, Classified> byName = {
        {QStringLiteral("label"), {Shape::Leaf, ColourKind::Label}},
        {QStringLiteral("bevel"), {Shape::Leaf, ColourKind::Bevel}},
        {QStringLiteral("listView"), {Shape::Leaf, ColourKind::ListView}},
        {QStringLiteral("grid"), {Shape::Leaf, ColourKind::Grid}},
        {QStringLiteral("progressBar"), {Shape::Leaf, ColourKind::ProgressBar}},
        {QStringLiteral("edit"), {Shape::Leaf, ColourKind::Edit}},
        {QStringLiteral("listChoiceEdit"), {Shape::Leaf, ColourKind::ListChoiceEdit}},
        {QStringLiteral("memo"), {Shape::Leaf, ColourKind::Memo}},
        {QStringLiteral("speedButton"), {Shape::Leaf, ColourKind::SpeedButton}},
        {QStringLiteral("choiceButton"), {Shape::Leaf, ColourKind::ChoiceButton}},
        {QStringLiteral("pushButton"), {Shape::Leaf, ColourKind::PushButton}},
        {QStringLiteral("gridButtonBar"), {Shape::Leaf, ColourKind::GridButtonBar}},
        {QStringLiteral("pageControl"), {Shape::PageControl, ColourKind::PageControl}},
        {QStringLiteral("panel"), {Shape::Panel, ColourKind::PlainPanel}},
        {QStringLiteral("frame"), {Shape::PassThrough, ColourKind::PlainPanel}},
        {QStringLiteral("skip"), {Shape::Skip, ColourKind::PlainPanel}},
    };
    const QString name = widget->property("kovraColourKind").toString();
    if (name.isEmpty()) return std::nullopt;
    const auto found = byName.find(name);
    // An unknown name gives the default, Skip: the widget and its children stay uncoloured instead
    // of falling back to the class rules.
    if (found == byName.end()) return Classified{};
    return found->second;
}

bool IsFrameClass(const QWidget* widget) {
    if (qobject_cast<const tQvFrame*>(widget)) return true;
    // Drops the namespace: "kovra::TClienteFrame" becomes "TClienteFrame" and matches, while a
    // plain "QFrame" does not begin with T.
    const QString name = QString::fromLatin1(widget->metaObject()->className()).section(':', -1);
    return name.startsWith(QLatin1Char('T')) && name.endsWith(QLatin1String("Frame"));
}

bool IsBevel(const QWidget* widget) {
    const auto* frame = qobject_cast<const QFrame*>(widget);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// The kinds in the order in which they decide a control's rule.
Classified Classify(const QWidget* w) {
    if (auto byProperty = ClassifiedByProperty(w)) return *byProperty;
    // A child dialog is not coloured along with its parent; it needs a call with itself as the
    // root.
    if (w->isWindow()) return {Shape::Skip, ColourKind::PlainPanel};
    if (qobject_cast<const tQvPanel*>(w)) return {Shape::Panel, ColourKind::Panel};
    // Must come before the bevel test, since QLabel is a QFrame too and may have a line shape.
    if (qobject_cast<const QLabel*>(w)) return {Shape::Leaf, ColourKind::Label};
    if (IsBevel(w)) return {Shape::Leaf, ColourKind::Bevel};
    // QTableView derives from QAbstractItemView, so in the opposite order every table would be
    // classed as a list view.
    if (qobject_cast<const QTableView*>(w)) return {Shape::Leaf, ColourKind::Grid};
    if (qobject_cast<const QAbstractItemView*>(w)) return {Shape::Leaf, ColourKind::ListView};
    if (qobject_cast<const QProgressBar*>(w)) return {Shape::Leaf, ColourKind::ProgressBar};
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return {Shape::Leaf, ColourKind::Edit};
    if (qobject_cast<const QComboBox*>(w)) return {Shape::Leaf, ColourKind::ListChoiceEdit};
    if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return {Shape::Leaf, ColourKind::Memo};
    if (qobject_cast<const QToolButton*>(w)) return {Shape::Leaf, ColourKind::SpeedButton};
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return {Shape::Leaf, ColourKind::ChoiceButton};
    if (qobject_cast<const QPushButton*>(w)) return {Shape::Leaf, ColourKind::PushButton};
    if (qobject_cast<const QTabWidget*>(w)) return {Shape::PageControl, ColourKind::PageControl};
    if (qobject_cast<const QScrollArea*>(w) || qobject_cast<const QStackedWidget*>(w) ||
        qobject_cast<const QSplitter*>(w) || IsFrameClass(w))
        return {Shape::PassThrough, ColourKind::PlainPanel};
    // Reached only by buttons that none of the tests above took. Without this they and the scroll
    // bars would be painted as plain panels.
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QScrollBar*>(w))
        return {Shape::Skip, ColourKind::PlainPanel};
    // Whatever is left counts as a plain container, including the bare QWidget pages of a tab
    // widget.
    return {Shape::Panel, ColourKind::PlainPanel};
}

PanelContext StyleOf(const QWidget* widget) {
    if (const auto* panel = qobject_cast<const tQvPanel*>(widget)) return panel->Estilo2020();
    return std::nullopt;
}

// Labels, list views, edits and button bars look at their direct parent.
PanelContext ParentStyle(const QWidget* control) {
    return control->parentWidget() ? StyleOf(control->parentWidget()) : std::nullopt;
}

// Memos and buttons look through a frame placed directly on a panel.
PanelContext ContextStyle(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) return std::nullopt;
    // Looks through one level only: a button in a frame on a tQvPanel gets that panel's style, but
    // a second frame in between hides it.
    if (Classify(parent).shape == Shape::PassThrough && parent->parentWidget() &&
        StyleOf(parent->parentWidget()))
        return StyleOf(parent->parentWidget());
    return StyleOf(parent);
}

// An unset property gives an invalid QVariant and so the default, which keeps "never set" apart
// from an explicit false.
bool Flag(const QWidget* widget, const char* name, bool byDefault) {
    const QVariant value = widget->property(name);
    return value.isValid() ? value.toBool() : byDefault;
}

// Buttons of the 2020 style are flat on their panel's colour unless a
// button says otherwise ("kovraTransparent" false).
bool Transparent(const QWidget* control) {
    return Flag(control, "kovraTransparent", true);
}

// No value means that the control keeps the colours it has; Paint then does nothing.
std::optional<ControlColours> RuleOf(const QWidget* w, ColourKind kind,
                                     const tObjAmbienteCores& env) {
    const bool estilo2020 = Flag(w, "kovraEstilo2020", true);
    switch (kind) {
        case ColourKind::Label:
            return LabelColours(env, ParentStyle(w));
        case ColourKind::Bevel:
            return BevelColours(env);
        case ColourKind::ListView:
        case ColourKind::Grid:
            return ListViewColours(env, ParentStyle(w), kind == ColourKind::Grid,
                                   Flag(w, "kovraParentExtent", false));
        case ColourKind::ProgressBar:
            return ProgressBarColours(env);
        case ColourKind::Edit:
            // With "kovraEstilo2020" set to false an edit or a choice list is left as it is,
            // whereas the button kinds still get colours and only pass the flag on to their rule.
            if (!estilo2020) return std::nullopt;
            return EditColours(env);
        case ColourKind::ListChoiceEdit:
            if (!estilo2020) return std::nullopt;
            return ListChoiceEditColours(env);
        case ColourKind::Memo:
            return MemoColours(env, ContextStyle(w), Flag(w, "kovraButtonFace", false));
        case ColourKind::SpeedButton:
            return SpeedButtonColours(env, ContextStyle(w), estilo2020, Transparent(w));
        case ColourKind::ChoiceButton:
            return ChoiceButtonColours(env, ContextStyle(w), estilo2020, Transparent(w));
        case ColourKind::PushButton:
            return PushButtonColours(env, ContextStyle(w), estilo2020, Transparent(w));
        case ColourKind::GridButtonBar: {
            if (!Flag(w, "kovraIconesEstilo2020", true)) return std::nullopt;
            const PanelContext parent = ParentStyle(w);
            // The style of a panel directly above wins; without one, the bar's own flag chooses
            // between the two styles.
            return GridButtonBarColours(
                env, parent ? *parent : (estilo2020 ? qvpnEst20Buttons : qvpnEst20Normal));
        }
        case ColourKind::PageControl:
            return PageControlColours(env);
        case ColourKind::Panel: {
            const auto* panel = qobject_cast<const tQvPanel*>(w);
            if (!panel) return PlainPanelColours(env);
            return PanelColours(env, panel->Estilo2020(), panel->Edge());
        }
        case ColourKind::PlainPanel:
            return PlainPanelColours(env);
    }
    return std::nullopt;
}

void Paint(QWidget* w, ColourKind kind, const tObjAmbienteCores& env) {
    const bool button = kind == ColourKind::SpeedButton || kind == ColourKind::ChoiceButton ||
                        kind == ColourKind::PushButton;
    // The last argument is false only for a transparent button, which lies on its panel's colour
    // rather than on a background of its own.
    if (const auto colours = RuleOf(w, kind, env))
        PaintControl(w, kind, ReadableColours(*colours, !(button && Transparent(w))));
}

// Holds a reference to the environment, so a Walker must not outlive the pattern it came from;
// ApplyPadraoCor uses it as a temporary.
class Walker {
  public:
    Walker(bool panelsToo, const QWidget* restriction, const tObjAmbienteCores& env)
        : panelsToo_(panelsToo), restriction_(restriction), env_(env) {}

    void WalkChildren(QWidget* parent) const {
        for (QObject* child : parent->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) Visit(widget);
        }
    }

  private:
    // Accepts the restriction widget and everything below it, or any widget when there is none. It
    // limits painting only: the walk still enters containers outside the restriction, since the
    // way to it may lead through them.
    bool Within(const QWidget* w) const {
        return !restriction_ || w == restriction_ || restriction_->isAncestorOf(w);
    }

    void Visit(QWidget* w) const {
        const Classified c = Classify(w);
        switch (c.shape) {
            case Shape::Skip:
                return;
            case Shape::PassThrough:
                WalkChildren(w);
                return;
            case Shape::PageControl:
                if (Within(w)) Paint(w, c.kind, env_);
                // Enters the pages directly, so the tab bar and the inner stack are not visited as
                // controls. A widget that is a page control only by its property is painted but
                // not entered.
                if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                    for (int i = 0; i < tabs->count(); ++i)
                        WalkChildren(tabs->widget(i));
                }
                return;
            case Shape::Leaf:
                if (Within(w)) Paint(w, c.kind, env_);
                return;
            case Shape::Panel:
                // Without panelsToo the panel keeps its colours while the controls on it are still
                // painted.
                if (panelsToo_ && Within(w)) Paint(w, c.kind, env_);
                WalkChildren(w);
                return;
        }
    }

    bool panelsToo_;
    const QWidget* restriction_;
    const tObjAmbienteCores& env_;
};

}  // namespace

// Paints what lies below root, never root itself. A null root, or no pattern to be found, leaves
// everything unchanged.
void ApplyPadraoCor(QWidget* root, bool panelsToo, int patternId, QWidget* restriction,
                    int environment, const tObjPadraoCor& holder) {
    const tRegPadraoCor* pattern = holder.PatternOrCurrent(patternId);
    if (!root || !pattern) return;
    InstallQtThemeColours();
    Walker(panelsToo, restriction, pattern->Cores->Environment(environment)).WalkChildren(root);
}

// Paints this one control and none of its children. A panel is painted here without being asked
// for, but a window is classed as Skip and stays as it is unless its property names another kind.
void ApplyControlColours(QWidget* control, const tObjAmbienteCores& environment) {
    if (!control) return;
    InstallQtThemeColours();
    const Classified c = Classify(control);
    if (c.shape != Shape::Skip && c.shape != Shape::PassThrough)
        Paint(control, c.kind, environment);
}

void ApplyMenuColours(QWidget* menuBar, const tObjAmbienteCores& environment) {
    InstallQtThemeColours();
    PaintMenuBar(menuBar, ReadableColours(MenuColours(environment)));
}

// Does not ask Classify, so it also colours widgets the walk would skip or pass through, such as a
// window or a frame.
void ApplyPlainPanelColours(QWidget* control, const tObjAmbienteCores& environment) {
    if (!control) return;
    InstallQtThemeColours();
    PaintControl(control, ColourKind::PlainPanel, ReadableColours(PlainPanelColours(environment)));
}

}  // namespace kovra

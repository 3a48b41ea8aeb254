#pragma once
// TGradeVirtual: the list control of every list of records. A report view
// whose rows are never copied into it: each row is asked from the data when
// it is drawn (tGradeModel). Read-only, whole-row selection, the selection
// kept when the control loses the focus, no sorting of its own.
//
// It adds to a plain view the keys and the double click (Enter, Escape,
// Insert, Delete, F3, Shift+arrows, typing to search), the position and
// search-text displays, check boxes drawn from the data and the 2020 look.
// The operations behind the keys (sorting, include, change, delete, reload)
// belong to the grid that binds the data, TGradeVT.
//
// Records are handed to the events as untyped pointers: a char* record of a
// data block, or the Record of an ordered list.
//
// After any call into the data server a row may have moved: the grid finds
// rows again from the data, never keeps a row index across such a call.

#include <QLabel>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "uikit/colour_receiver.h"
#include "uikit/grid_look.h"
#include "uikit/grid_model.h"

namespace kovra {

class tGradeHeader;
class tGradeProcuraForm;
class tCalculadoraForm;

class TGradeVirtual : public QTableView, public ColourReceiver {
    Q_OBJECT

  public:
    explicit TGradeVirtual(QWidget* parent = nullptr);
    ~TGradeVirtual() override;

    // ---- Columns and rows --------------------------------------------------------
    void SetColumns(std::vector<tGradeColuna> columns);
    // A column's width in pixels for its design width, grown with the font.
    int ColumnPixels(int designWidth) const;
    // The width a column needs to show its whole caption in the header.
    int CaptionPixels(int column) const;
    // The column that takes the room left when the list is wider than its
    // columns (-1: none); it gives that room back when the list narrows.
    void SetSlackColumn(int column);
    const std::vector<tGradeColuna>& Columns() const { return model_->Columns(); }
    tGradeModel& Model() const { return *model_; }
    int RowCount() const { return model_->rowCount(); }
    // Sets the row count from the data, repaints, updates the position display
    // and raises OnGradeAlterada (not re-entrant).
    void Refresh();
    // Clamps the index to the rows; makes it the only selected and focused
    // row and scrolls it into view.
    void SelectRow(int row);
    int FocusedRow() const;
    // The record of the focused row, or none.
    void* SelectedRecord() const;

    // ---- Properties ------------------------------------------------------------------
    bool OpIncluir = true;
    bool OpAlterar = true;
    bool OpDeletar = true;
    bool OpMenu = false;
    bool PermiteProcura = true;
    void SetCheckboxes(bool on);
    bool Checkboxes() const { return model_->Checkboxes; }
    // The colour patterns give a grid with this on, inside a button panel, the panel's colours.
    void SetColorPanelParentExtent(bool on);
    bool ColorPanelParentExtent() const;
    // Where the position (" 3:12") and the search text are shown.
    QPointer<QLabel> StatusBarPanelPos;
    QPointer<QLabel> StatusBarPanelStrProcura;
    QPointer<QLabel> PanelPos;

    // ---- Appearance ------------------------------------------------------------------
    const tGradeLook& Look() const { return look_; }
    void SetLook(const tGradeLook& look);
    void SetHeaderStyle(tGradeHeaderStyle style);
    // The colour pattern's list-view rule: rows, highlight and the 2020 header.
    void TakeColours(ColourKind kind, const ControlColours& colours) override;

    // ---- Events --------------------------------------------------------------------
    std::function<void(void* record, tGradeItem& item)> OnItemProperties;
    std::function<void(void* record, int row, QStyleOptionViewItem& option)> OnItemDraw;
    std::function<void(void* record, int row, int32_t tag, QStyleOptionViewItem& option)>
        OnItemColumnDraw;
    std::function<void(int32_t tag, QColor& brush, QFont& font)> OnHeaderColumnDraw;
    std::function<void(void* record, bool*& boolean)> OnRetornaCheckBoxBoolean;
    std::function<void(void* record)> OnMostraDestaque;
    std::function<void()> OnGradeAlterada;
    // The owner's own double-click handler; when set, a double click does not change.
    std::function<void(int row)> OnDblClick;

    // ---- Operations behind the keys (TGradeVT implements them) -------------------------
    virtual void Incluir() {}
    virtual void Alterar() {}
    virtual void Deletar() {}
    virtual void SortNext(bool forward) { (void)forward; }
    // The column whose text the search window looks at.
    virtual int SearchColumn() const { return 0; }

    // Closes the grid's window with OK or Cancel (a dialog answers, any other
    // window closes).
    void CloseWindow(bool ok);
    // The search window and the calculator, when open.
    tGradeProcuraForm* ProcuraForm() const;
    tCalculadoraForm* CalculadoraForm() const;
    // Opens the search window with the typed text.
    void AbrirProcura(const QString& typed);
    void AbrirCalculadora();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void ApplyPalette();
    void UpdatePosition();

  private:
    void OnCurrentRowChanged();
    void Resync();
    void ApplyRowHeight();
    void GiveSlack();

    tGradeModel* model_;
    tGradeHeader* header_;
    tGradeLook look_;
    QPointer<tGradeProcuraForm> procura_;
    QPointer<tCalculadoraForm> calculadora_;
    bool refreshing_ = false;
    int slackColumn_ = -1;
    int slackGiven_ = 0;
    bool givingSlack_ = false;
};

}  // namespace kovra

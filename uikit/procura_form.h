#pragma once
// The list grid's search window ("Procura"): a text field and the list of
// the rows whose sort column holds the text, whole words first, the matched
// part in bold. The scan runs in slices so the window keeps answering; each
// change of the text stops it and starts another. Up and Down in the field
// walk the matches, a click selects a match's row in the grid, a double click
// closes the window; on close the grid's selected row is scrolled into view.

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "foundation/grid_search.h"

class QLineEdit;
class QListView;

namespace kovra {

class TGradeVirtual;
class tProcuraMatchesModel;

class tGradeProcuraForm : public QDialog {
    Q_OBJECT

  public:
    explicit tGradeProcuraForm(TGradeVirtual& grid);
    ~tGradeProcuraForm() override;

    // Shows the window with the text, the cursor after it, and searches.
    void Start(const QString& typed);
    QLineEdit* TextField() const { return text_; }
    QListView* MatchList() const { return list_; }
    // The scan of the current text has gone through every row.
    bool ScanFinished() const { return !scan_ || scan_->Finished(); }
    const std::vector<ProcuraMatch>& Matches() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void TextChanged();
    void ScanSlice();
    void ShowMatch(int index, bool byUser);
    void PlaceOnce();

    QPointer<TGradeVirtual> grid_;
    QLineEdit* text_;
    QListView* list_;
    tProcuraMatchesModel* matches_;
    std::unique_ptr<tProcuraScan> scan_;
    QTimer slices_;
    bool userMoved_ = false;
    bool placed_ = false;
};

}  // namespace kovra

#pragma once
// A small window that lists the records of a data block in the kit's grid
// and answers the one the user picks (Enter, a double click or "&Ok"), or
// -1 when he leaves it. Used for the subject choice ("Mensagens - Tabela de
// Assuntos") and the company picker of the conversation data dialog.

#include <QDialog>
#include <functional>
#include <vector>

#include "uikit/grid_model.h"

namespace kovra {

class tBlocoDados;
class TGradeVT;

class RecordChoiceForm : public QDialog {
    Q_OBJECT

  public:
    RecordChoiceForm(const QString& caption, tBlocoDados& block, std::vector<tGradeColuna> columns,
                     std::function<void(void* record, tGradeItem& item)> fill,
                     QWidget* parent = nullptr);

    TGradeVT* Grid() const { return grid_; }
    // The block index of the focused row, -1 for none.
    int32_t ChosenIndex() const;

  private:
    TGradeVT* grid_;
};

// Shows the window modally with the row of startIndex focused; answers the
// block index picked, or -1.
int32_t ChooseRecord(const QString& caption, tBlocoDados& block, std::vector<tGradeColuna> columns,
                     std::function<void(void* record, tGradeItem& item)> fill, int32_t startIndex,
                     QWidget* parent);

}  // namespace kovra

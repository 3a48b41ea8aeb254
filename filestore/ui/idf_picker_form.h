#pragma once
// The identifier picker, "Quadrel - Identificadores de Arquivos Diversos": the
// identifiers block in a grid (code with a lock for the system's own,
// caption, department, periodicity, group, subject, its text, one file per
// period, the short name), ordered by a header click. OK answers the chosen
// identifier. The grid's refresh reloads the block.
//
// Object names for tests: identificadores (the grid), ok, cancelar.

#include <QDialog>
#include <optional>

#include "filestore/qd_arquivos_diversos_idf.h"

namespace kovra {

class TGradeVT;

class TQdArqDivIdfPickerForm : public QDialog {
    Q_OBJECT

  public:
    TQdArqDivIdfPickerForm(tBlocoRegQdArquivosDiversosIdf& identifiers, int32_t code,
                           QWidget* parent = nullptr);
    ~TQdArqDivIdfPickerForm() override;

    TGradeVT& Grid() const { return *grid_; }
    // The identifier of the focused row; none when nothing is chosen.
    std::optional<tRegQdArquivosDiversosIdf> Chosen() const;

  private:
    tBlocoRegQdArquivosDiversosIdf& identifiers_;
    TGradeVT* grid_ = nullptr;
};

// Opens the picker on code (when above 0); answers the chosen code, 0 for none.
int32_t PickIdentifier(tBlocoRegQdArquivosDiversosIdf& identifiers, int32_t code, QWidget* parent);

}  // namespace kovra

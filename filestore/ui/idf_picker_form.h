#pragma once
// The identifier picker, "Quadrel - Identificadores de Arquivos Diversos": the
// identifiers block in a grid (code with a lock for the system's own,
// caption, department, periodicity, group, subject, its text, one file per
// period, the short name), ordered by a header click. OK answers the chosen
// identifier. The grid's refresh reloads the block.
//
// With maintenance (an office workstation), the grid's include, change and
// delete keys open the identification dialog and write to the server; the
// system's own identifiers can be neither changed nor deleted.
//
// Object names for tests: identificadores (the grid), ok, cancelar.

#include <QDialog>
#include <optional>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "filestore/subject_lookup.h"

namespace kovra {

class TGradeVT;
class tRoutedGrid;

class TQdArqDivIdfPickerForm : public QDialog {
    Q_OBJECT

  public:
    TQdArqDivIdfPickerForm(tBlocoRegQdArquivosDiversosIdf& identifiers, int32_t code,
                           QWidget* parent = nullptr);
    // Turns the maintenance on; subjects check the identifiers' subjects.
    void SetMaintenance(SubjectFinder subjects);

    void Include();
    void Change();
    void Delete();
    ~TQdArqDivIdfPickerForm() override;

    TGradeVT& Grid() const;
    // The identifier of the focused row; none when nothing is chosen.
    std::optional<tRegQdArquivosDiversosIdf> Chosen() const;

  private:
    void Select(int32_t code);

    tBlocoRegQdArquivosDiversosIdf& identifiers_;
    tRoutedGrid* grid_ = nullptr;
    SubjectFinder subjects_;
    bool maintenance_ = false;
};

// Opens the picker on code (when above 0); answers the chosen code, 0 for
// none. maintenance: an office workstation, where the picker also maintains
// the identifiers.
int32_t PickIdentifier(tBlocoRegQdArquivosDiversosIdf& identifiers, int32_t code, QWidget* parent,
                       bool maintenance = false, SubjectFinder subjects = {});

}  // namespace kovra

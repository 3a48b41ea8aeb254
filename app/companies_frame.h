#pragma once
// TKovraUsuarioLogadoEmpresasFrame: the companies panel of the login, the
// company selection and the company picker: the user's number and name, and
// the list of the user's companies (number, identifier, name, display name;
// a header click sorts by that column).
//
// Thread rules: the UI thread.

#include <QWidget>
#include <optional>

#include "masterdata/bloco_reg_kovra_empresa.h"

class QLineEdit;

namespace kovra {

class TGradeVT;
class tKovraUsuarioLogado;

class TKovraUsuarioLogadoEmpresasFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TKovraUsuarioLogadoEmpresasFrame(QWidget* parent = nullptr);
    ~TKovraUsuarioLogadoEmpresasFrame() override;

    // Fills the fields and the list from the user (none: empties them) and
    // selects the preselected row (current, remembered, first).
    void Load(tKovraUsuarioLogado* user);
    // The row of that company, or the first row when it is not listed.
    void Select(int32_t code);
    // The selected row's company; the first one when no row is selected;
    // none for an empty list.
    std::optional<tKovraEmpresa> ChosenCompany() const;
    TGradeVT* Grid() const { return grid_; }

  private:
    QLineEdit* number_;
    QLineEdit* name_;
    TGradeVT* grid_;
    tKovraUsuarioLogado* user_ = nullptr;
};

}  // namespace kovra

#pragma once
// The subject windows: the maintenance list of the subjects table (include,
// change, delete, refresh; built-in subjects refused), its data window
// "Mensagens : Assuntos", and the subject choice "Mensagens - Tabela de
// Assuntos" used by the conversation data dialog. Checks and messages are the
// core's (messaging/kovra_assunto.h).
//
// Widgets by object name: list "subjects" with buttons "include", "change",
// "delete", "refresh"; data window "code", "department", "periodicity",
// "text", "ok", "cancel".

#include <QDialog>
#include <cstdint>

#include "messaging/kovra_assunto.h"

class QComboBox;
class QLineEdit;

namespace kovra {

class TCD;
class TGradeVT;

// The list's columns "ID", "Descrição", "Departamento", "Periodicidade" over
// a subjects block; built-in subjects show a lock beside the code.
void BindSubjectList(TGradeVT& grid, tBlocoRegKovraAssunto& subjects);

class tKovraAssuntoDadosForm : public QDialog {
    Q_OBJECT

  public:
    tKovraAssuntoDadosForm(tRegKovraAssunto& subject, bool isNew,
                           const tBlocoRegKovraAssunto& block, QWidget* parent = nullptr);
    void accept() override;

    // The department confirmed last, proposed for the next new subject.
    static int16_t& RememberedDepartment();

  private:
    tRegKovraAssunto& subject_;
    bool isNew_;
    const tBlocoRegKovraAssunto& block_;
    QLineEdit* code_;
    QComboBox* department_;
    QComboBox* periodicity_;
    QLineEdit* text_;
};

class TKovraAssuntosForm : public QDialog {
    Q_OBJECT

  public:
    // The table must be open and loaded.
    explicit TKovraAssuntosForm(tBlocoRegKovraAssunto& subjects, QWidget* parent = nullptr);

    TGradeVT* Grid() const { return grid_; }
    void Include();
    void Change();
    void Delete();
    void Reload();

  private:
    bool SelectedSubject(tRegKovraAssunto& subject) const;
    void SelectCode(int32_t code);

    tBlocoRegKovraAssunto& subjects_;
    TGradeVT* grid_;
};

// The choice window over the block (already filtered by the caller), the
// cursor on code when given. Answers the chosen subject, or an empty record.
tRegKovraAssunto ChooseSubject(tBlocoRegKovraAssunto& subjects, int32_t code, QWidget* parent);

}  // namespace kovra

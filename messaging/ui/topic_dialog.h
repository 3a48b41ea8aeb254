#pragma once
// tRegKovraConversaDadosForm: the conversation data dialog ("T\xF3pico").
// Insert mode edits subject, complement, reference period and (when it may
// change) the company; change mode only the complement. "&Ok" in insert mode
// runs the checks of messaging/topic_rules.h, shows every problem in one
// error and stays open; a second conversation of the same subject, company
// and period is asked for with care, and only "&Sim" closes the dialog.
//
// Widgets by object name: "subject", "subjectSearch", "subjectText",
// "complement", "department", "company", "companySearch", "companyName",
// "companyIdentifier", "companyDisplayName", "year", "month", "day", "ok",
// "cancel".

#include <QDialog>

#include "messaging/kovra_assunto.h"
#include "messaging/kovra_reg_conversa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovra {

class tBlocoRegKovraConversa;
class tKovraUsuarioLogado;

class tRegKovraConversaDadosForm : public QDialog {
    Q_OBJECT

  public:
    // subjects: the whole subject table; the dialog offers those of the
    // user's departments.
    tRegKovraConversaDadosForm(tRegKovraConversa& record, tBlocoRegKovraConversa& table,
                               const tBlocoRegKovraAssunto& subjects,
                               const tKovraUsuarioLogado& user, bool companyMayChange, bool insert,
                               QWidget* parent = nullptr);

    void accept() override;

  private:
    QLineEdit* AddNumber(const char* name, int digits);
    void SubjectTyped();
    void CompanyTyped();
    void ChooseSubject();
    void ChooseCompany();
    void ShowPeriodFields(int32_t periodicity);
    bool AcceptInsert();
    void ShowCompany(const tKovraEmpresa& company);

    tRegKovraConversa& record_;
    tBlocoRegKovraConversa& table_;
    const tKovraUsuarioLogado& user_;
    bool companyMayChange_;
    bool insert_;
    tBlocoRegKovraAssunto offered_;
    QLineEdit* subject_ = nullptr;
    QPushButton* subjectSearch_ = nullptr;
    QLineEdit* subjectText_ = nullptr;
    QLineEdit* complement_ = nullptr;
    QComboBox* department_ = nullptr;
    QLineEdit* company_ = nullptr;
    QPushButton* companySearch_ = nullptr;
    QLineEdit* companyName_ = nullptr;
    QLineEdit* companyIdentifier_ = nullptr;
    QLineEdit* companyDisplayName_ = nullptr;
    QLineEdit* year_ = nullptr;
    QLineEdit* month_ = nullptr;
    QLineEdit* day_ = nullptr;
    QLabel* yearLabel_ = nullptr;
    QLabel* monthLabel_ = nullptr;
    QLabel* dayLabel_ = nullptr;
};

// Runs the dialog; answers whether the user confirmed (the record is filled).
bool EditTopic(tRegKovraConversa& record, tBlocoRegKovraConversa& table,
               const tBlocoRegKovraAssunto& subjects, const tKovraUsuarioLogado& user,
               bool companyMayChange, bool insert, QWidget* parent);

}  // namespace kovra

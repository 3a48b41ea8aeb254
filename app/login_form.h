#pragma once
// The login window and the company dialogs:
// - TKovraUsuarioLogInForm "Usuário : Login": a progress step (the company
//   list brought up to date), the user step (number, name shown when the
//   number field is left, password with an eye button) and the companies
//   step; "&Selecionar Empresa" validates and moves on, after which
//   "&Cancelar" reads "Confirmar &Empresa" and Escape confirms;
// - TKovraUsuarioSelecionaEmpresaForm "Seleção de Empresa" (F9) and the
//   company picker TKovraUsuarioLogadoEmpresaConsultaForm.
//
// Thread rules: the UI thread.

#include <QDialog>
#include <memory>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace kovra {

class KovraProgram;
class TKovraUsuarioLogadoEmpresasFrame;
class tKovraUsuarioLogado;
class tQvPanelsManager;

class TFrameKovraUsuarioLogInUsuario : public QWidget {
    Q_OBJECT

  public:
    explicit TFrameKovraUsuarioLogInUsuario(QWidget* parent = nullptr);
    QLineEdit* Number() const { return number_; }
    QLineEdit* Name() const { return name_; }
    QLineEdit* Password() const { return password_; }
    QToolButton* Eye() const { return eye_; }
    void ToggleMask();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    void NumberLeft();

  private:
    QLineEdit* number_;
    QLineEdit* name_;
    QLineEdit* password_;
    QToolButton* eye_;
};

class TKovraUsuarioLogInForm : public QDialog {
    Q_OBJECT

  public:
    TKovraUsuarioLogInForm(KovraProgram& program, QWidget* parent = nullptr);
    ~TKovraUsuarioLogInForm() override;

    TFrameKovraUsuarioLogInUsuario* UserPanel() const { return user_; }
    TKovraUsuarioLogadoEmpresasFrame* CompaniesPanel() const { return companies_; }
    QWidget* ProgressPanel() const { return progress_; }
    QWidget* ShownPanel() const;
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* SelectButton() const { return select_; }

    void SelectCompanyStep();
    // Escape and "Confirmar &Empresa" confirm once the companies are shown.
    void reject() override;
    bool Confirming() const { return confirming_; }
    // With a server that checks logins: the login opened the office tables
    // (after the server accepted the user), to be closed when it ends.
    bool TablesOpened() const { return tablesOpened_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FirstActivation();
    void LoadCompanies();
    void LookUpNumber();
    // The office's server checks logins itself (the installation's CheckAccess).
    bool OnServer() const;
    std::string LogInOnServer(const std::string& number, const std::string& password);

    KovraProgram& program_;
    std::unique_ptr<tQvPanelsManager> panels_;
    QWidget* progress_;
    QPlainTextEdit* progressText_;
    QProgressBar* progressBar_;
    TFrameKovraUsuarioLogInUsuario* user_;
    TKovraUsuarioLogadoEmpresasFrame* companies_;
    QPushButton* cancel_;
    QPushButton* select_;
    bool activated_ = false;
    bool confirming_ = false;
    bool tablesOpened_ = false;
};

// "Seleção de Empresa": the company selection (F9) and the company picker.
class TKovraUsuarioSelecionaEmpresaForm : public QDialog {
    Q_OBJECT

  public:
    // preselect: a company number to select when above 0.
    TKovraUsuarioSelecionaEmpresaForm(tKovraUsuarioLogado& user, int32_t preselect,
                                      QWidget* parent = nullptr);
    TKovraUsuarioLogadoEmpresasFrame* CompaniesPanel() const { return companies_; }
    QPushButton* SelectButton() const { return select_; }
    QPushButton* CancelButton() const { return cancel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    tKovraUsuarioLogado& user_;
    int32_t preselect_;
    TKovraUsuarioLogadoEmpresasFrame* companies_;
    QProgressBar* progressBar_;
    QPushButton* select_;
    QPushButton* cancel_;
    bool activated_ = false;
};

// The picker is the same dialog under its own name.
class TKovraUsuarioLogadoEmpresaConsultaForm : public TKovraUsuarioSelecionaEmpresaForm {
    Q_OBJECT

  public:
    using TKovraUsuarioSelecionaEmpresaForm::TKovraUsuarioSelecionaEmpresaForm;
};

}  // namespace kovra

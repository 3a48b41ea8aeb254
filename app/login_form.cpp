/*
 * Builds the login window, with its progress, user and companies steps, and the smaller company
 * dialog. On first show the login window loads the company list, unless the server checks logins,
 * and goes to the user step. SelectCompanyStep then validates number and password, through
 * LogInUser or LogInOnServer, and moves on to the companies. From that point the Cancel button is
 * the confirm button, and confirming_ makes reject accept. The result is the dialog code plus the
 * program's user; the caller reads the chosen company from the companies panel and closes the
 * tables.
 */
#include "app/login_form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/companies_frame.h"
#include "app/kovra_program.h"
#include "dataclient/server_error.h"
#include "foundation/message_port.h"
#include "messaging/kovra_indicador_utilizacao.h"
#include "messaging/kovra_login.h"
#include "messaging/kovra_login_servidor.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/grade_vt.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_progress.h"
#include "uikit/qt_text.h"
#include "uikit/qv_panels_manager.h"

namespace kovra {

// ---- User panel ---------------------------------------------------------------

TFrameKovraUsuarioLogInUsuario::TFrameKovraUsuarioLogInUsuario(QWidget* parent) : QWidget(parent) {
    setObjectName("FrameKovraUsuarioLogInUsuario");
    auto* row = new QHBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(PictureByName("BLUE_USUARIO", 32));
    picture->setAccessibleDescription(ToQString("Usu\xE1rio"));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto* fields = new QFormLayout;
    number_ = new QLineEdit(this);
    number_->setObjectName("NumeroUsuario");
    number_->setMaxLength(5);
    // Keeps letters out while typing; the field can still be left empty, so SelectCompanyStep can
    // receive an empty number.
    number_->setValidator(new QIntValidator(0, 99999, number_));
    name_ = new QLineEdit(this);
    name_->setObjectName("NomeUsuario");
    name_->setReadOnly(true);
    name_->setMaxLength(100);
    // Shown, never typed in: Tab goes from the number to the password.
    name_->setFocusPolicy(Qt::ClickFocus);
    password_ = new QLineEdit(this);
    password_->setObjectName("Senha");
    password_->setMaxLength(12);
    password_->setEchoMode(QLineEdit::Password);
    password_->setAccessibleName("Senha");
    eye_ = new QToolButton(this);
    eye_->setObjectName("Olho");
    eye_->setAccessibleName("Mostrar senha");
    eye_->setIcon(PictureByName("BLUE_OLHO", 16));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(eye_);
    fields->addRow(ToQString("N\xFAmero do Usu\xE1rio"), number_);
    fields->addRow("Nome", name_);
    fields->addRow("Senha", passwordRow);
    row->addLayout(fields, 1);
    // 35 is the code of '#', which masks the password instead of the style's own character.
    password_->setStyleSheet("lineedit-password-character: 35");
    connect(eye_, &QToolButton::clicked, this, &TFrameKovraUsuarioLogInUsuario::ToggleMask);
    // textEdited comes from the user's typing and not from setText, so the name of the previous
    // number vanishes at the first change.
    connect(number_, &QLineEdit::textEdited, name_, &QLineEdit::clear);
    // The panel sees these fields' events before they do: leaving the number starts the name
    // lookup, F2 in the password toggles the mask.
    number_->installEventFilter(this);
    password_->installEventFilter(this);
}

// masked is the state before the switch: starting from Password, the field goes to Normal and the
// icon to BLUE_OLHOFECHADO, and the next call brings both back.
void TFrameKovraUsuarioLogInUsuario::ToggleMask() {
    const bool masked = password_->echoMode() == QLineEdit::Password;
    password_->setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
    eye_->setIcon(PictureByName(masked ? "BLUE_OLHOFECHADO" : "BLUE_OLHO", 16));
}

bool TFrameKovraUsuarioLogInUsuario::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the field still handles its own loss of focus. Qt also sends
    // FocusOut when the window is deactivated, so the lookup can run again for an unchanged
    // number.
    if (watched == number_ && event->type() == QEvent::FocusOut) emit NumberLeft();
    // The field's own auxiliary-button key.
    if (watched == password_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2) {
            ToggleMask();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Login window ----------------------------------------------------------------

TKovraUsuarioLogInForm::TKovraUsuarioLogInForm(KovraProgram& program, QWidget* parent)
    : QDialog(parent), program_(program) {
    setObjectName("KovraUsuarioLogInForm");
    setWindowTitle(ToQString("Usu\xE1rio : Login"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* host = new QWidget(this);
    host->setObjectName("Paineis");
    panels_ = std::make_unique<tQvPanelsManager>(host);
    progress_ = panels_->NewPanel("PainelProgresso");
    auto* progressLayout = new QVBoxLayout(progress_);
    progressText_ = new QPlainTextEdit(progress_);
    progressText_->setObjectName("TextoProgresso");
    progressText_->setAccessibleName("Progresso");
    progressText_->setReadOnly(true);
    progressBar_ = new QProgressBar(progress_);
    progressBar_->setObjectName("BarraProgresso");
    progressLayout->addWidget(progressText_, 1);
    progressLayout->addWidget(progressBar_);
    QWidget* userPanel = panels_->NewPanel("PainelUsuario");
    auto* userLayout = new QVBoxLayout(userPanel);
    // The frame's parent is the step's panel, and later code finds the step through
    // user_->parentWidget(); wrapping the frame in another widget would break the comparison in
    // SelectCompanyStep.
    user_ = new TFrameKovraUsuarioLogInUsuario(userPanel);
    userLayout->addWidget(user_);
    userLayout->addStretch(1);
    QWidget* companiesPanel = panels_->NewPanel("PainelEmpresas");
    auto* companiesLayout = new QVBoxLayout(companiesPanel);
    companies_ = new TKovraUsuarioLogadoEmpresasFrame(companiesPanel);
    companiesLayout->addWidget(companies_);
    layout->addWidget(host, 1);
    cancel_ = PictureButton("Cancelar", "&Cancelar", "BLUE_X", this, 24);
    select_ = PictureButton("SelecionarEmpresa", "&Selecionar Empresa", "BLUE_SETADUPLADIREITA",
                            this, 24);
    select_->setLayoutDirection(Qt::RightToLeft);
    // Enter in the fields goes on to the companies.
    select_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(select_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &TKovraUsuarioLogInForm::reject);
    connect(select_, &QPushButton::clicked, this, &TKovraUsuarioLogInForm::SelectCompanyStep);
    connect(user_, &TFrameKovraUsuarioLogInUsuario::NumberLeft, this,
            &TKovraUsuarioLogInForm::LookUpNumber);
    resize(DesignPixels(815, this), DesignPixels(447, this));
    RememberFormGeometry(*this);
}

TKovraUsuarioLogInForm::~TKovraUsuarioLogInForm() = default;

QWidget* TKovraUsuarioLogInForm::ShownPanel() const {
    return panels_->Shown();
}

void TKovraUsuarioLogInForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // Posted so that the show event is finished before the load begins; the flag above keeps a
    // later show from starting over.
    QTimer::singleShot(0, this, &TKovraUsuarioLogInForm::FirstActivation);
}

bool TKovraUsuarioLogInForm::OnServer() const {
    return program_.Client().Installation().CheckAccess;
}

void TKovraUsuarioLogInForm::FirstActivation() {
    // A server that checks logins shows the companies only to a logged-in user.
    if (!OnServer()) LoadCompanies();
    panels_->Show(user_->parentWidget());
    user_->Number()->setFocus();
}

// Used by the first activation and, after a server login, by LogInOnServer. The progress panel
// stays shown on return, so moving to another step is left to the caller.
void TKovraUsuarioLogInForm::LoadCompanies() {
    panels_->Show(progress_);
    progressText_->appendPlainText(QString());
    progressText_->appendPlainText(ToQString("Carregando Empresas."));
    QtProgressIndicator progress(progressBar_);
    try {
        program_.Companies().LoadAll(program_.Tables().Companies, &progress);
    } catch (const EServidorDadosError&) {
        // Shown by the data client; the list stays as it was.
    }
}

// Runs on NumberLeft and only fills the name for display; the login itself works from the typed
// number. A failed lookup clears the name rather than leave the one of another number.
void TKovraUsuarioLogInForm::LookUpNumber() {
    // Such a server shows no other user's record, and none before the login.
    if (OnServer()) return;
    try {
        user_->Name()->setText(
            ToQString(TypedUserNameText(FromQString(user_->Number()->text()), program_.Tables())));
    } catch (const EServidorDadosError&) {
        user_->Name()->clear();
    }
}

// Checks the typed number and password and, when a user is logged in, turns the window into its
// companies step.
void TKovraUsuarioLogInForm::SelectCompanyStep() {
    // Outside the user step the button does nothing, so a click while the progress panel is shown
    // cannot start a second login.
    if (panels_->Shown() != user_->parentWidget()) return;
    tKovraUsuarioLogado& user = program_.User();
    const std::string number = FromQString(user_->Number()->text());
    const std::string password = FromQString(user_->Password()->text());
    std::string messages;
    try {
        messages = OnServer() ? LogInOnServer(number, password)
                              : LogInUser(number, password, program_.Tables(), program_.Companies(),
                                          program_.Access(), user);
    } catch (const EServidorDadosError&) {
        user.Clear();
        return;
    }
    if (!messages.empty()) {
        ShowError(messages);
        panels_->Show(user_->parentWidget());
        return;
    }
    // An empty message is not proof of success: LogInOnServer also returns one when OpenTables
    // gives false, and then no user is logged in.
    if (!user.IsLoggedIn()) return;
    companies_->Load(&user);
    panels_->Show(companies_->parentWidget());
    companies_->Grid()->setFocus();
    select_->hide();
    cancel_->setText("Confirmar &Empresa");
    cancel_->setObjectName("ConfirmarEmpresa");
    cancel_->setIcon(PictureByName("BLUE_CHECKED", 24));
    cancel_->setDefault(true);
    // Has to name the same signal and slot as the constructor's connect, otherwise the old
    // connection stays and a click runs both slots.
    disconnect(cancel_, &QPushButton::clicked, this, &TKovraUsuarioLogInForm::reject);
    connect(cancel_, &QPushButton::clicked, this, &TKovraUsuarioLogInForm::accept);
    // Escape calls reject without going through the button, so the swap of slots does not cover
    // it; this flag does.
    confirming_ = true;
}

// The server validates the user; then the office tables and settings are
// read as that user and the company list loaded afresh (the server lists
// only his companies).
std::string TKovraUsuarioLogInForm::LogInOnServer(const std::string& number,
                                                  const std::string& password) {
    std::string work;
    std::string messages = ValidateLoginOnServer(program_.Client(), number, password, work);
    if (!messages.empty()) return messages;
    OfficeTables& tables = program_.Tables();
    // Handles belong to a connection, and this may be a new one.
    tables.Create();
    ReadUsageAndAccessSettings(program_.Indicator(), program_.Access(), &program_.Client());
    // No tables, no login: the empty answer shows no message, and SelectCompanyStep stops at
    // IsLoggedIn.
    if (!tables.OpenTables()) return {};
    // Set as soon as the tables are open, before the remaining steps, so RunLogin closes them even
    // if one of those throws.
    tablesOpened_ = true;
    // LoadCompanies swallows a failure and leaves the list as it was; with the list emptied first,
    // a failed load cannot leave companies read before this login.
    program_.Companies().All.Clear();
    LoadCompanies();
    LogInValidatedUser(work.data(), tables, program_.Companies(), program_.Access(),
                       program_.User());
    return {};
}

void TKovraUsuarioLogInForm::closeEvent(QCloseEvent* event) {
    // The close box cancels, whatever step is shown.
    confirming_ = false;
    // QDialog::closeEvent calls reject, which would accept if confirming_ were still set. So at
    // the companies step Escape gives Accepted while the close box gives Rejected, and RunLogin
    // then clears the user.
    QDialog::closeEvent(event);
}

void TKovraUsuarioLogInForm::reject() {
    if (confirming_) {
        accept();
        return;
    }
    QDialog::reject();
}

// ---- Company selection and picker ---------------------------------------------------

TKovraUsuarioSelecionaEmpresaForm::TKovraUsuarioSelecionaEmpresaForm(tKovraUsuarioLogado& user,
                                                                     int32_t preselect,
                                                                     QWidget* parent)
    : QDialog(parent), user_(user), preselect_(preselect) {
    setObjectName("KovraUsuarioSelecionaEmpresaForm");
    setWindowTitle(ToQString("Sele\xE7\xE3o de Empresa"));
    auto* layout = new QVBoxLayout(this);
    companies_ = new TKovraUsuarioLogadoEmpresasFrame(this);
    layout->addWidget(companies_, 1);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName("BarraProgresso");
    select_ = PictureButton("SelecionarEmpresa", "&Selecionar Empresa", "BLUE_CHECKED", this, 24);
    select_->setDefault(true);
    cancel_ = PictureButton("Cancelar", "&Cancelar", "BLUE_X", this, 24);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressBar_, 1);
    buttons->addWidget(select_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // Accepts even with no company selected; the callers handle an empty ChosenCompany.
    connect(select_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumSize(DesignPixels(600, this), DesignPixels(350, this));
    RememberFormGeometry(*this);
}

// Loads on the first show only. The rows have to be there before Select can find one; a preselect
// of 0, as RunCompanySelection passes, leaves the grid's selection as Load made it.
void TKovraUsuarioSelecionaEmpresaForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    companies_->Load(&user_);
    if (preselect_ > 0) companies_->Select(preselect_);
    companies_->Grid()->setFocus();
    progressBar_->hide();
}

}  // namespace kovra

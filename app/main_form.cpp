/*
 * Implements the main window: the header with user and company, the menu, the notices, the
 * connection panel, and the place where a section window replaces the main panel. The first show
 * connects; the bridge's Connected signal leads to StartupChecks, which verifies the server, sees
 * to the handles and posts the login. Login, company choice, sections and library pass Gate, which
 * wants an active connection, handles_ and, except for the login, a logged-in user. The login
 * waits until no request is pending and the user's windows are closed. RefreshHeader must follow a
 * change of user or company, since the captions are copies.
 */
#include "app/main_form.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/connection_form.h"
#include "app/kovra_program.h"
#include "app/login_flow.h"
#include "dataclient/server_check.h"
#include "dataclient/server_error.h"
#include "foundation/message_port.h"
#include "foundation/program_info.h"
#include "foundation/text_rules.h"
#include "foundation/user_gate.h"
#include "launcher/program_start.h"
#include "notices/build_date.h"
#include "notices/ui/frame_mensagens_http.h"
#include "uikit/colour_apply.h"
#include "uikit/colour_mapping.h"
#include "uikit/define_padrao_cor_form.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"
#include "uikit/qv_panel.h"

namespace kovra {

namespace {

constexpr int kConnectionPanelWidth = 185;
// Three times the platform's usual time before a tooltip hides.
constexpr int kToolTipMs = 3 * 10000;
constexpr const char* kNotConnected = "Conex\xE3o com servidor de dados n\xE3o estabelecida.";
constexpr const char* kNoHandles = "Manipuladores de arquivos n\xE3o foram totalmente alocados.";
constexpr const char* kNoUser = kUserNotLoggedIn;
// A login that waits for a request or for closing dialogs looks again this
// often, for at most this many times (a minute).
constexpr int kLoginRetryMs = 20;
constexpr int kLoginTries = 3000;

// The literals are in code page 1252 with escapes such as \xE3; a plain conversion to QString
// would read them as UTF-8.
QString Q(const char* cp1252) {
    return ToQString(cp1252);
}

std::string ProgramFolder() {
    const std::string own = OwnProgramFile();
    return own.empty() ? std::string() : std::filesystem::path(own).parent_path().string();
}

QToolButton* HeaderButton(const char* name, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setToolTipDuration(kToolTipMs);
    return button;
}

}  // namespace

// Drops one leading zero of the time: "08:15:30" becomes "8:15:30" and "00:15:30" becomes
// "0:15:30".
std::string BuildDateTimeText() {
    std::string time = KOVRA_BUILD_TIME;
    if (time.size() > 1 && time[0] == '0') time.erase(0, 1);
    return BuildDateText() + " - " + time;
}

TMainForm::TMainForm(KovraProgram& program, QWidget* parent) : QWidget(parent), program_(program) {
    setObjectName("MainForm");
    setWindowTitle("Kovra");
    // main keeps the window on its stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    DataClientBridge& bridge = program_.Bridge();
    connect(&bridge, &DataClientBridge::Connected, this, &TMainForm::StartupChecks);
    connect(&bridge, &DataClientBridge::Disconnected, this, &TMainForm::RebuildConnectionPanel);
    connect(&bridge, &DataClientBridge::Deactivating, this, &TMainForm::Deactivating);
    connect(&bridge, &DataClientBridge::StatusChanged, this, &TMainForm::RebuildConnectionPanel);

    // The menu tree comes first because the top bar and the button column are both made from it;
    // RefreshHeader and ApplyColours touch widgets of the top bar and the main panel and so run
    // after them.
    BuildMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTopBar();
    BuildMainPanel();
    RefreshHeader();
    ApplyColours();
    if (!program_.Switches().NoWebNotices) {
        notices_->StartKovraNotices(BuildDateText(), ProgramArguments(), program_.WebSite());
    }
    qApp->installEventFilter(this);
    resize(DesignPixels(1024, this), DesignPixels(700, this));
    RememberFormGeometry(*this);
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    DataClientBridge& bridge = program_.Bridge();
    // The bridge belongs to the program, which outlives the window; no signal may reach a window
    // being destroyed.
    disconnect(&bridge, nullptr, this, nullptr);
    // Deleted while the members used by SectionDestroyed still exist. Left to the QWidget
    // destructor as a child, the section would go after they are gone.
    delete section_.data();
}

void TMainForm::BuildMenu() {
    menu_.Caption = "Menu";
    auto action = [this](void (TMainForm::*f)()) { return [this, f] { (this->*f)(); }; };
    tKovraMenuItem archives{Q("Arquivadas"), "BLUE_PASTA", {}, {}};
    // The literals are cut after \xF5 because a hex escape takes every hex digit that follows:
    // with "es" joined on, the e would become part of the number.
    archives.Children = {
        {Q("Mensagens Arquivadas"), "", [this] { SectionAction(kMessagesArchive); }, {}},
        {Q("Notifica\xE7\xF5"
           "es Arquivadas"),
         "",
         [this] { SectionAction(kNotificationsArchive); },
         {}},
        {Q("An\xFAncios Arquivados"), "", [this] { SectionAction(kAnnouncementsArchive); }, {}},
    };
    tKovraMenuItem separator;
    separator.Separator = true;
    menu_.Children = {
        {Q("Comunica\xE7\xF5"
           "es Ativas"),
         "BLUE_COMUNICACOES",
         [this] { SectionAction(kActiveSections); },
         {}},
        archives,
        {Q("Biblioteca de Arquivos"), "BLUE_BOOKS", action(&TMainForm::LibraryAction), {}},
        separator,
        {Q("Padrao de Cores"), "BLUE_CORES", action(&TMainForm::ChooseColours), {}},
        {Q("Criar Atalho"), "BLUE_ATALHO", action(&TMainForm::CreateShortcut), {}},
        {Q("Sair"), "BLUE_SAIR", [this] { close(); }, {}},
    };
}

void TMainForm::BuildTopBar() {
    auto* bar = new tQvPanel(qvpnEst20Normal, this);
    bar->setObjectName("BarraSuperior");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    menuBar_ = new QMenuBar(bar);
    menuBar_->setObjectName("MenuPrincipal");
    menuBar_->setNativeMenuBar(false);
    QMenu* menu = menuBar_->addMenu("Menu");
    // A std::function because the lambda calls itself for each submenu, which a lambda held in
    // auto cannot do by name.
    std::function<void(QMenu*, const tKovraMenuItem&)> fill = [&](QMenu* into,
                                                                  const tKovraMenuItem& item) {
        for (const tKovraMenuItem& child : item.Children) {
            if (child.Separator) {
                into->addSeparator();
            } else if (!child.Children.empty()) {
                fill(into->addMenu(child.Caption), child);
            } else {
                QAction* a = into->addAction(child.Caption);
                if (!child.Picture.empty()) a->setIcon(PictureByName(child.Picture, 16));
                // Points into menu_ and not at a copy, so the tree must keep its items in place
                // after the menu bar is built.
                const tKovraMenuItem* item = &child;
                connect(a, &QAction::triggered, this, [item] { item->Action(); });
                // The colours entry is recognised by its picture name; under another name
                // coloursAction_ is not set here and SetMainPanelEnabled cannot disable the entry.
                if (child.Picture == "BLUE_CORES") coloursAction_ = a;
            }
        }
    };
    fill(menu, menu_);
    back_ = HeaderButton("Voltar", QString(), bar);
    back_->setText("Voltar");
    back_->setIcon(PictureByName("BLUE_VOLTAR", 24));
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(back_, &QToolButton::clicked, this, &TMainForm::Back);
    login_ = HeaderButton("LoginButton", Q("Usu\xE1rio Login ( F8 )"), bar);
    login_->setIcon(PictureByName("BLUE_LOGIN", 32));
    login_->setIconSize(QSize(32, 32));
    connect(login_, &QToolButton::clicked, this, &TMainForm::Login);
    userCaption_ = new QLabel(bar);
    userCaption_->setObjectName("UsuarioLogado");
    userCaption_->setWordWrap(true);
    QFont bold = userCaption_->font();
    bold.setBold(true);
    userCaption_->setFont(bold);
    userCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    company_ = HeaderButton("EmpresaButton", Q("Sele\xE7\xE3o de Empresa ( F9 )"), bar);
    company_->setIcon(PictureByName("BLUE_EMPRESA", 32));
    company_->setIconSize(QSize(32, 32));
    connect(company_, &QToolButton::clicked, this, &TMainForm::SelectCompany);
    companyCaption_ = new QLabel(bar);
    companyCaption_->setObjectName("EmpresaAtual");
    companyCaption_->setFont(bold);
    emblem_ = new QLabel(bar);
    emblem_->setObjectName("Emblema");
    emblem_->setAccessibleDescription("Kovra");
    row->addWidget(menuBar_);
    row->addWidget(back_);
    row->addStretch(1);
    row->addWidget(userCaption_, 2);
    row->addWidget(login_);
    row->addWidget(company_);
    row->addWidget(companyCaption_, 2);
    row->addStretch(1);
    row->addWidget(emblem_);
    layout()->addWidget(bar);
}

// Lays out the client area. Its layout holds the main panel now and the section window later, with
// the main panel hidden while a section is shown.
void TMainForm::BuildMainPanel() {
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName("AreaCliente");
    auto* clientLayout = new QVBoxLayout(clientArea_);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    mainPanel_ = new tQvPanel(qvpnEst20Normal, clientArea_);
    mainPanel_->setObjectName("PainelPrincipal");
    auto* panelLayout = new QVBoxLayout(mainPanel_);
    title_ = new QLabel(mainPanel_);
    title_->setObjectName("TituloMenu");
    QFont titleFont("Arial");
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    panelLayout->addWidget(title_);
    auto* row = new QHBoxLayout;
    column_ = new TMenuButtonColumn(menu_, title_, mainPanel_);
    // Reads the colour at each call, so icons asked for after a change of colours come out in the
    // new one without setting this again.
    column_->IconSource = [this](const std::string& picture) {
        const tObjAmbienteCores& environment = program_.Patterns().Environment(0);
        return QIcon(PictureByName(picture, 32, ToQColor(environment.Read(cor::ButtonIcon))));
    };
    column_->setFixedWidth(DesignPixels(220, this));
    column_->ShowLevel({&menu_});
    notices_ = new TFrameMensagensHTTP(mainPanel_);
    notices_->setObjectName("MensagensHTTP");
    notices_->SetPictureSource(&PictureByName);
    row->addWidget(column_);
    row->addWidget(notices_, 1);
    BuildConnectionPanel(mainPanel_);
    row->addWidget(connect_->parentWidget());
    panelLayout->addLayout(row, 1);
    clientLayout->addWidget(mainPanel_);
    layout()->addWidget(clientArea_);
}

void TMainForm::BuildConnectionPanel(QWidget* parent) {
    auto* panel = new tQvPanel(qvpnEst20Buttons, parent);
    panel->setObjectName("PainelConexao");
    panel->setFixedWidth(DesignPixels(kConnectionPanelWidth, this));
    auto* column = new QVBoxLayout(panel);
    build_ = new QPushButton(panel);
    build_->setObjectName("BotaoAtualizacao");
    QFont small = build_->font();
    small.setPixelSize(DesignPixels(11, this));
    build_->setFont(small);
    build_->setMinimumHeight(DesignPixels(40, this));
    build_->setText(ToQString(BuildButtonCaption(BuildDateText(), program_.WebSite().SiteAddress)));
    connect_ = new QPushButton(panel);
    connect_->setObjectName("BotaoConexao");
    connect(connect_, &QPushButton::clicked, this, &TMainForm::ConnectionButton);
    properties_ = new QPushButton(Q("Propriedades da Conex\xE3o"), panel);
    properties_->setObjectName("PropriedadesConexao");
    connect(properties_, &QPushButton::clicked, this, &TMainForm::ConnectionProperties);
    status_ = new QPlainTextEdit(panel);
    status_->setObjectName("StatusConexao");
    status_->setAccessibleName(Q("Conex\xE3o"));
    status_->setReadOnly(true);
    column->addWidget(build_);
    column->addWidget(connect_);
    column->addWidget(properties_);
    column->addWidget(status_, 1);
    RebuildConnectionPanel();
}

// Colours the whole window first and then the parts with settings of their own: the button column,
// the menu bar, the status text and the notices. Pictures carry their colour in the pixels, so the
// icons have to be made again.
void TMainForm::ApplyColours() {
    tObjPadraoCor& patterns = program_.Patterns();
    ApplyPadraoCor(this, true, 0, nullptr, 1, patterns);
    const tObjAmbienteCores& zero = patterns.Environment(0);
    const tObjAmbienteCores& one = patterns.Environment(1);
    const QColor icon = ToQColor(zero.Read(cor::ButtonIcon));
    ApplyPadraoCor(this, true, 0, column_, 0, patterns);
    ApplyMenuColours(menuBar_, zero);
    QPalette statusPalette = status_->palette();
    statusPalette.setColor(QPalette::Base, ToQColor(one.Read(cor::Background)));
    status_->setPalette(statusPalette);
    emblem_->setPixmap(PictureByName("BLUE_KOVRA", 32, icon));
    back_->setIcon(PictureByName("BLUE_VOLTAR", 24, icon));
    login_->setIcon(PictureByName("BLUE_LOGIN", 32, icon));
    company_->setIcon(PictureByName("BLUE_EMPRESA", 32, icon));
    column_->Rebuild();
    notices_->ApplyColours(ToQColor(one.Read(cor::Background)), ToQColor(one.Read(cor::Text)),
                           icon);
}

// Copies the current user and company into the two captions. Code 3, Identifier "AB" and Name
// "Loja" give "3;  AB" with "Loja" on a second line.
void TMainForm::RefreshHeader() {
    const tKovraUsuarioLogado& user = program_.User();
    if (!user.IsLoggedIn()) {
        userCaption_->hide();
        companyCaption_->hide();
        userCaption_->clear();
        companyCaption_->clear();
        return;
    }
    userCaption_->setText(ToQString(Trim(user.NumberText() + " - " + user.User.Name)));
    const tKovraEmpresa& company = user.CurrentCompany;
    companyCaption_->setText(ToQString(Trim(std::to_string(company.Code)) + ";  " +
                                       Trim(company.Identifier) + "\n" + Trim(company.Name)));
    userCaption_->show();
    companyCaption_->show();
}

QString TMainForm::StatusText() const {
    std::vector<std::string> lines;
    program_.Client().StatusLines(lines);
    lines.emplace_back();
    lines.push_back("Pasta Inicial : " + ProgramFolder());
    lines.emplace_back();
    lines.push_back("Vers\xE3o : " + VersionString("FileVersion"));
    lines.push_back("Data : " + BuildDateTimeText());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return ToQString(text);
}

void TMainForm::RebuildConnectionPanel() {
    // Does nothing until BuildConnectionPanel has made the button, as the bridge's signals are
    // connected before that.
    if (connect_ == nullptr) return;
    const bool active = program_.Client().IsActive();
    connect_->setText(active ? "&Desconectar" : "&Conectar");
    connect_->setIcon(PictureByName(active ? "BLUE_CONECTADO" : "BLUE_DESCONECTADO", 24));
    status_->setPlainText(StatusText());
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    RebuildConnectionPanel();
    // The button's action is a toggle: on the first show it connects, and the flag keeps a later
    // show from disconnecting.
    ConnectionButton();
}

// Watches for F8 and F9 in this window and its embedded section; always returns false, so the keys
// also reach the control.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // An event that climbs from a control to its parents is seen once.
    if (event == keySeen_) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Controls of a dialog have another window(), so the keys do nothing here while one of those
    // has the focus.
    if (widget->window() != this) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_F8 && key != Qt::Key_F9) return false;
    keySeen_ = event;
    // Posted: the control gets the key first, and the dialog opens outside
    // the key's delivery.
    QPointer<TMainForm> self(this);
    // key is copied because the event no longer exists when the timer fires; keySeen_ is reset so
    // that a later event at the same address counts as new.
    QTimer::singleShot(0, this, [self, key] {
        if (!self) return;
        self->keySeen_ = nullptr;
        if (key == Qt::Key_F8) self->Login();
        if (key == Qt::Key_F9) self->SelectCompany();
    });
    return false;
}

// Tells the user the first thing missing, in order: connection, handles, user. The login passes
// false, as it is the step that provides the user.
bool TMainForm::Gate(bool needsUser) {
    if (!program_.Client().IsActive()) {
        ShowError(kNotConnected);
        return false;
    }
    if (!handles_) {
        ShowInformation(kNoHandles);
        return false;
    }
    if (needsUser && !program_.User().IsLoggedIn()) {
        ShowInformation(kNoUser);
        return false;
    }
    return true;
}

// Runs on each Connected signal: server check, handles, settings, then the login. A failure on the
// way ends the run before the login is posted.
void TMainForm::StartupChecks() {
    // Handles belong to a connection: this one has none yet, however it was
    // opened (the button or the connection dialog).
    handles_ = false;
    RebuildConnectionPanel();
    TCD& client = program_.Client();
    const std::string refusal = ServerRefusal(client.ServerName(), client.ServerVersion(),
                                              client.Installation().ExpectedServerName);
    if (!refusal.empty()) {
        ShowError(refusal, refusal.starts_with("Servidor"));
        client.SetAccepted(false);
        return;
    }
    if (!client.IsActive()) return;
    if (client.Installation().CheckAccess) {
        // Such a server answers nothing before a login: the login makes the
        // handles and reads the settings as the user it accepted.
        handles_ = true;
        // handles_ is already true here although Tables().Create has not run for this connection,
        // because Gate would otherwise refuse to open the login.
        PostConnectionLogin();
        return;
    }
    try {
        program_.Tables().Create();
    } catch (const EServidorDadosError&) {
        return;  // shown by the data client; the window stays connected
    }
    handles_ = true;
    try {
        ReadUsageAndAccessSettings(program_.Indicator(), program_.Access(), &client);
    } catch (const EServidorDadosError&) {
        // handles_ stays true, so the user can still start the login with F8 although it is not
        // opened for him.
        return;
    }
    PostConnectionLogin();
}

// Posted: the login opens once the notification has returned, once for this
// connection, and only while it is still the connection.
void TMainForm::PostConnectionLogin() {
    // The serial tells connections apart. With 4 current, a second call for 4 posts nothing; if 5
    // has replaced it when the timer fires, the call for 4 does nothing, and 5 posts its own once
    // its checks pass.
    const uint64_t connection = program_.Client().ConnectionSerial();
    if (connection == loginConnection_) return;
    loginConnection_ = connection;
    QTimer::singleShot(0, this, [this, connection] {
        if (program_.Client().ConnectionSerial() == connection) LoginWhenFree(kLoginTries);
    });
}

// A connection going away takes its handles and its user with it; the user is cleared before
// RefreshHeader, which reads him.
void TMainForm::Deactivating() {
    handles_ = false;
    program_.User().Clear();
    RefreshHeader();
}

void TMainForm::Login() {
    LoginWhenFree(kLoginTries);
}

// A login asked for while a request waits (its wait runs timers) or while
// dialogs are closing waits for them: it never runs inside another's wait.
void TMainForm::LoginWhenFree(int triesLeft) {
    // RunLogin runs an event loop of its own, in which F8 or a waiting retry can call this again.
    if (loginRunning_) return;
    // Asked again at each try, since the connection can be lost while waiting.
    if (!Gate(false)) return;
    // The order matters: while the client is busy the user's windows are left open.
    const bool free = !program_.Client().Busy() && CloseUserWindows();
    if (!free) {
        // Counting from 3000 down to 0 gives 3000 waits of 20 ms, about 60 seconds; after that the
        // request is dropped without a message.
        if (triesLeft > 0) {
            QTimer::singleShot(kLoginRetryMs, this,
                               [this, triesLeft] { LoginWhenFree(triesLeft - 1); });
        }
        return;
    }
    loginRunning_ = true;
    RunLogin(program_, this);
    loginRunning_ = false;
    // Needed after a cancel as well, because RunLogin clears the former user at its start.
    RefreshHeader();
}

// The windows of the user logged in go before anyone logs in: the section
// window with the lists and filters of its user, and every dialog over the
// windows (a conversation, the library, their own dialogs). A dialog runs a
// loop of its own: it is asked to close here, and the section window goes
// once every such loop has returned.
bool TMainForm::CloseUserWindows() {
    bool dialogsOpen = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == this || !top->isVisible() || !top->isModal()) continue;
        dialogsOpen = true;
        if (auto* dialog = qobject_cast<QDialog*>(top)) {
            // done is used instead of reject, which a dialog may override to accept, as the login
            // window does while confirming.
            dialog->done(QDialog::Rejected);
        } else {
            top->close();
        }
    }
    // Also false when the dialogs have just been asked to close: their exec calls can return only
    // once this call has, so a later try has to find them gone.
    if (dialogsOpen) return false;
    if (section_) {
        // close lets the window handle its closing; the deletion then emits destroyed, and
        // SectionDestroyed brings the main panel back. If closing already deleted it, the pointer
        // is null and delete does nothing.
        section_->close();
        delete section_.data();
    }
    return true;
}

void TMainForm::SelectCompany() {
    if (!Gate(true)) return;
    RunCompanySelection(program_, this);
    RefreshHeader();
}

void TMainForm::ConnectionButton() {
    TCD& client = program_.Client();
    if (client.IsActive()) {
        client.Deactivate();
    } else {
        // A new connection needs new handles, made by its checks.
        handles_ = false;
        // Nothing is checked here: the Connected signal brings StartupChecks.
        client.Activate();
    }
    RebuildConnectionPanel();
}

void TMainForm::ConnectionProperties() {
    if (program_.Client().IsActive() || program_.Switches().NoConnectionProperties) return;
    TCDForm form(program_.Bridge(), this);
    ApplyPadraoCor(&form, true, 0, nullptr, 1, program_.Patterns());
    form.exec();
    RebuildConnectionPanel();
}

void TMainForm::Back() {
    if (section_) {
        section_->close();
        delete section_.data();
        return;
    }
    column_->Up();
}

void TMainForm::CreateShortcut() {
    CreateKovraShortcut(ProgramFolder());
}

void TMainForm::ChooseColours() {
    ChoosePadraoCor(this, program_.Patterns());
    // Posted: the colours change once the dialog has fully closed.
    QMetaObject::invokeMethod(this, &TMainForm::ApplyColours, Qt::QueuedConnection);
}

void TMainForm::SectionAction(int kind) {
    if (!Gate(true)) return;
    if (OpenSection) OpenSection(*this, kind);
}

void TMainForm::LibraryAction() {
    if (!Gate(true)) return;
    if (OpenLibrary) OpenLibrary(*this);
}

// Puts a window in place of the main panel and takes it over: as a child of clientArea_ it is
// deleted with it. One section is shown at a time.
void TMainForm::ShowSectionWindow(QWidget* window) {
    if (window == nullptr) return;
    // The former section goes first, because its destroyed signal enables the main panel again;
    // after SetMainPanelEnabled(false) that would show both.
    if (section_) {
        section_->close();
        delete section_.data();
    }
    window->setParent(clientArea_);
    window->setWindowFlags(Qt::Widget);
    section_ = window;
    clientArea_->layout()->addWidget(window);
    connect(window, &QObject::destroyed, this, &TMainForm::SectionDestroyed);
    SetMainPanelEnabled(false);
    back_->setToolTip("Voltar");
    back_->setEnabled(true);
    // setParent hides a widget, so it has to be shown explicitly.
    window->show();
}

void TMainForm::SectionDestroyed() {
    section_ = nullptr;
    SetMainPanelEnabled(true);
}

// Shows or hides the main panel and switches login, company and colours with it. F8 does not pass
// through the button: it still works and closes the section before the login.
void TMainForm::SetMainPanelEnabled(bool enabled) {
    mainPanel_->setVisible(enabled);
    mainPanel_->setEnabled(enabled);
    login_->setEnabled(enabled);
    company_->setEnabled(enabled);
    if (coloursAction_ != nullptr) coloursAction_->setEnabled(enabled);
}

}  // namespace kovra

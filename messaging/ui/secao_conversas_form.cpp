/*
 * Runs the window of the three active sections, from the first load to the periodic refresh. Load
 * opens the auxiliary tables, then the section tables, then StartSections creates a manager and a
 * list frame for each section, registers the managers with refresh_ and starts the timer; Finish
 * shows either the first section or the error text. Afterwards each tick or list request goes
 * through RefreshNow, which also turns newly posted messages into desktop notices. Callbacks
 * stored in the shared context point back to this object, so the destructor clears them before it
 * takes the sections down.
 */
#include "messaging/ui/secao_conversas_form.h"
#include "messaging/ui/conversation_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "messaging/conversation_list_columns.h"
#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/section_manager.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/desktop_notifier.h"
#include "messaging/ui/frame_avisos_diversos.h"
#include "messaging/ui/icon_badge.h"
#include "messaging/ui/progress_panel.h"
#include "messaging/ui/section_picture.h"
#include "messaging/ui/section_window_context.h"
#include "messaging/ui/section_windows.h"
#include "uikit/accessible_names.h"
#include "uikit/grade_vt.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// The position in this array is the section index that the buttons, panels, managers and frames
// share, so a new order here must be matched in both caption arrays.
constexpr std::string_view kTables[] = {tBlocoRegKovraConversasCtb::kMessages,
                                        tBlocoRegKovraConversasCtb::kNotifications,
                                        tBlocoRegKovraConversasCtb::kAnnouncements};
// Alt+M and Alt+A belong to the list's "&Mensagens" and "&Alterar Assunto"
// (one accelerator per letter in the window): these two buttons carry none.
constexpr const char* kFirstCaptions[] = {"Mensagens",
                                          "&Notifica\xE7\xF5"
                                          "es Recebidas",
                                          "An\xFAncios"};
// Captions used once a total has been reported: UnreadChanged hands them to SectionButtonCaption.
// The second one drops the longer wording of the first caption, so that button's text changes with
// the first report.
constexpr const char* kBaseCaptions[] = {"Mensagens",
                                         "&Notifica\xE7\xF5"
                                         "es",
                                         "An\xFAncios"};

}  // namespace

TKovraSecaoConversasForm::TKovraSecaoConversasForm(SectionWindowContext& context, QWidget* parent)
    : QWidget(parent),
      context_(context),
      subjects_(&context.Client),
      identifiers_(&context.Client) {
    setObjectName("TKovraSecaoConversasForm");
    setWindowTitle(ToQString("Mensagens em Aberto"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* buttonRow = new QHBoxLayout;
    for (int i = 0; i < kSectionCount; ++i) {
        sections_[i] = context_.Sections.SectionByTable(kTables[i]);
        auto* button = new QToolButton(this);
        button->setObjectName(QString("sectionButton%1").arg(i));
        button->setText(ToQString(kFirstCaptions[i]));
        button->setAccessibleName(AccessibleCaption(ToQString(kFirstCaptions[i])));
        button->setIcon(PictureByName(SectionPicture(i), 32));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        // Buttons stay disabled until Finish finds a load without error. ShowSection refuses a
        // disabled button as well, so a section panel cannot come up before its list exists.
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, [this, i] { ShowSection(i); });
        buttons_[i] = button;
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    panels_ = new QStackedWidget(this);
    panels_->setObjectName("panels");
    progress_ = new ProgressPanel(panels_);
    progress_->setObjectName("progressPanel");
    panels_->addWidget(progress_);
    for (int i = 0; i < kSectionCount; ++i) {
        sectionPanels_[i] = new QWidget(panels_);
        sectionPanels_[i]->setObjectName(QString("sectionPanel%1").arg(i));
        auto* panelLayout = new QVBoxLayout(sectionPanels_[i]);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        panels_->addWidget(sectionPanels_[i]);
    }
    warning_ = new TFrameAvisosDiversos(panels_);
    warning_->setObjectName("errorPanel");
    panels_->addWidget(warning_);
    layout->addWidget(panels_, 1);

    timer_.setInterval(kRefreshMs);
    // This check covers only the timer; a refresh requested by a list frame calls RefreshNow
    // directly and is not held back by it.
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A tick never rebuilds the rows under a click: it waits for the next.
        for (const QPointer<tBlocoRegKovraConversaFrame>& frame : frames_) {
            if (frame && frame->isVisible() && frame->Clicking()) return;
        }
        RefreshNow();
    });
    // The refresh object controls the timer through these two hooks and needs no knowledge of the
    // window.
    refresh_.OnStopTimer = [this] { timer_.stop(); };
    refresh_.OnStartTimer = [this] { timer_.start(); };
    // The context's callback is looked up at each call, so it may be set or replaced after this
    // window was built.
    refresh_.OnRefreshOpenConversation = [this](SectionManager& manager) {
        if (context_.RefreshOpenConversation) context_.RefreshOpenConversation(manager);
    };
}

TKovraSecaoConversasForm::~TKovraSecaoConversasForm() {
    // The refresh and its timer end first, because both reach the managers that are destroyed
    // below.
    refresh_.SetEnding();
    timer_.stop();
    // The context outlives this window, and these callbacks captured this; left in place, a later
    // badge change or notice click would call into a destroyed object.
    context_.Sections.OnBadgeChanged = nullptr;
    if (context_.Notifier != nullptr) context_.Notifier->OnClicked = nullptr;
    for (int i = 0; i < kSectionCount; ++i) {
        // Each frame goes before its manager, and the manager before its section table, since each
        // is built on the next. The explicit delete matters: Qt would delete the frames as
        // children only after the managers_ member was destroyed.
        delete frames_[i].data();
        managers_[i].reset();
        if (opened_[i]) context_.Sections.CloseSectionTable(*sections_[i], false);
    }
    if (usersOpen_) context_.Users.Close();
    subjects_.Close();
    identifiers_.Close();
    // The context hears of the closing last, when the tables have been released.
    if (context_.Closed) context_.Closed();
}

void TKovraSecaoConversasForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    // Set before the call is queued, so hiding and showing the window again does not queue a
    // second load.
    started_ = true;
    QTimer::singleShot(0, this, [this] { Load(); });
}

void TKovraSecaoConversasForm::Load() {
    if (loading_ || loaded_) return;
    started_ = true;
    loading_ = true;
    QPointer<TKovraSecaoConversasForm> self(this);
    panels_->setCurrentWidget(progress_);
    progress_->AddLine("Carregando Tabelas Auxiliares.");
    // Each stage runs only if the one before succeeded and the window still exists. After a
    // failure the later stages are skipped, and Finish finds the reason in error_.
    if (LoadTables() && self && OpenSections() && self) StartSections();
    if (!self) return;
    // Both flags change before Finish runs, so Loaded() is already true when the first section or
    // the error panel appears.
    loading_ = false;
    loaded_ = true;
    Finish();
}

bool TKovraSecaoConversasForm::LoadTables() {
    // Recorded before the attempt, so the destructor closes the users table even when opening it
    // failed.
    usersOpen_ = true;
    if (!context_.Users.OpenAndLoad(progress_)) {
        error_ = "Tabela : Usu\xE1rios : N\xE3o Conectada.";
        return false;
    }
    // Makes the logged-in user known to the users table before the sections start; NotifyPosted
    // later looks names up there by key.
    context_.Users.EnsureUser(context_.User.User.Key, context_.User.User.Name);
    if (!subjects_.OpenAndLoad(progress_)) {
        error_ = "Tabela : Assuntos : N\xE3o Conectada.";
        return false;
    }
    if (!identifiers_.OpenChecked(true, progress_)) {
        error_ = "Tabela : Identificadores de Arquivos Diversos : N\xE3o Conectada.";
        return false;
    }
    return true;
}

bool TKovraSecaoConversasForm::OpenSections() {
    for (int i = 0; i < kSectionCount; ++i) {
        progress_->AddLine("Conectando / Carregando : " + sections_[i]->Caption + ".");
        // Marked before the open so that a failed table is closed too. If the second section
        // fails, opened_ is true, true, false: the destructor closes the first two and leaves the
        // third, which was never tried.
        opened_[i] = true;
        if (!context_.Sections.OpenSectionTable(*sections_[i], false, progress_)) {
            error_ = "N\xE3o foi poss\xEDvel conectar/carregar : " + sections_[i]->Caption;
            return false;
        }
    }
    return true;
}

void TKovraSecaoConversasForm::StartSections() {
    // Installed before the managers load, so that totals reported during the first load already
    // reach the badge.
    context_.Sections.OnBadgeChanged = [this](int32_t total) { BadgeChanged(total); };
    if (context_.Notifier != nullptr) {
        context_.Notifier->OnClicked = [this](const MessageNotice& notice) { ShowNotice(notice); };
    }
    for (int i = 0; i < kSectionCount; ++i) {
        progress_->AddLine("Iniciando Se\xE7\xE3o : " + sections_[i]->Caption + ".");
        // True for the notifications section alone; the other two sections pass false.
        const bool noNew = kTables[i] == tBlocoRegKovraConversasCtb::kNotifications;
        managers_[i] = std::make_unique<SectionManager>(context_.Sections, *sections_[i], false,
                                                        noNew, context_.User);
        // The callbacks are attached before Load for the same reason as the badge one: the button
        // caption can follow the totals found by the first load.
        managers_[i]->OnUnreadChanged = [this, i](int32_t total) { UnreadChanged(i, total); };
        managers_[i]->Loader().OnMessagesPosted = [this, i](const tRegKovraConversa& row) {
            // Rows are only collected here, with their section index. Their notices wait until a
            // refresh has completed and NotifyPosted takes the whole list.
            posted_.emplace_back(i, row);
        };
        auto* frame =
            new tBlocoRegKovraConversaFrame(*managers_[i], context_, &subjects_, sectionPanels_[i]);
        frame->OnRefreshRequested = [this] { RefreshNow(); };
        sectionPanels_[i]->layout()->addWidget(frame);
        frames_[i] = frame;
        // The window may be destroyed while a section loads. The check after Load then leaves
        // without touching members, so neither refresh_ nor the timer is used on a dead object.
        QPointer<TKovraSecaoConversasForm> self(this);
        managers_[i]->Load(progress_);
        if (!self) return;
        refresh_.Add(*managers_[i]);
    }
    // Started only after all three sections have loaded, so no tick runs against a partly built
    // set.
    timer_.start();
}

void TKovraSecaoConversasForm::Finish() {
    // The error text doubles as the failure flag: while it is not empty the buttons stay disabled,
    // and RefreshNow declines to run.
    if (!error_.empty()) {
        warning_->SetText(error_);
        panels_->setCurrentWidget(warning_);
        return;
    }
    for (QToolButton* button : buttons_)
        button->setEnabled(true);
    // Enabling comes first, because ShowSection ignores a section whose button is disabled.
    buttons_[0]->setChecked(true);
    ShowSection(0);
}

void TKovraSecaoConversasForm::ShowSection(int index) {
    if (index < 0 || index >= kSectionCount || !buttons_[index]->isEnabled()) return;
    // Needed for calls that do not come from a click, such as ShowNotice. The buttons are
    // auto-exclusive, so this unchecks the previous one, and setChecked does not emit clicked, so
    // ShowSection is not entered again.
    buttons_[index]->setChecked(true);
    // A section already in front keeps the focus where it is.
    if (panels_->currentWidget() == sectionPanels_[index]) return;
    panels_->setCurrentWidget(sectionPanels_[index]);
    if (frames_[index]) frames_[index]->Grid()->setFocus();
}

int TKovraSecaoConversasForm::ShownSection() const {
    for (int i = 0; i < kSectionCount; ++i) {
        if (panels_->currentWidget() == sectionPanels_[i]) return i;
    }
    // Reached while the progress or error panel is in front.
    return -1;
}

bool TKovraSecaoConversasForm::RefreshNow() {
    if (!error_.empty()) return false;
    const bool ran = refresh_.Run();
    // When the refresh did not run, the collected rows stay in posted_ for the next one that does.
    if (ran) NotifyPosted();
    return ran;
}

void TKovraSecaoConversasForm::NotifyPosted() {
    std::vector<std::pair<int, tRegKovraConversa>> posted;
    // The list is emptied before the checks below, so rows that arrive while the program is active
    // are dropped and do not show up as late notices. Rows posted during the loop go into the
    // fresh list and cannot disturb the iteration.
    posted.swap(posted_);
    if (posted.empty() || context_.Notifier == nullptr) return;
    // The context's own test decides when there is one; otherwise an active window of this
    // application counts. Notices are raised only while the user is elsewhere.
    const bool active =
        context_.ProgramActive ? context_.ProgramActive() : QApplication::activeWindow() != nullptr;
    if (active || !DesktopNoticesOn()) return;
    QPointer<TKovraSecaoConversasForm> self(this);
    for (const auto& [index, row] : posted) {
        const std::string author =
            NewestMessageAuthor(row, managers_[index]->FullList().FileName, &context_.Client);
        // Finding the author may take long enough for the window to be destroyed, so self is
        // checked before the members are used again.
        if (!self) return;
        const std::string name = context_.Users.NameOfKey(author);
        const auto notice = NoticeOfMessage(row, sections_[index]->TableName, author, name,
                                            managers_[index]->User());
        // The notice is optional: a row for which NoticeOfMessage gives none is passed over.
        if (notice) context_.Notifier->Show(*notice);
    }
}

void TKovraSecaoConversasForm::ShowNotice(const MessageNotice& notice) {
    // The top-level window is brought forward, since this widget may be embedded in another one.
    QWidget* top = window();
    top->showNormal();
    top->raise();
    top->activateWindow();
    for (int i = 0; i < kSectionCount; ++i) {
        // Only the section whose table matches the notice is shown. If none matches, or its frame
        // is gone, the window still comes forward but the selection stays as it was.
        if (sections_[i]->TableName != notice.SectionTable || !frames_[i]) continue;
        ShowSection(i);
        frames_[i]->SelectKey(notice.Key);
    }
}

SectionManager* TKovraSecaoConversasForm::Manager(int index) const {
    // An index outside 0 to 2 gives null, and so does a valid one before StartSections has reached
    // that section.
    return index >= 0 && index < kSectionCount ? managers_[index].get() : nullptr;
}

tBlocoRegKovraConversaFrame* TKovraSecaoConversasForm::ListFrame(int index) const {
    return index >= 0 && index < kSectionCount ? frames_[index].data() : nullptr;
}

void TKovraSecaoConversasForm::UnreadChanged(int index, int32_t total) {
    QToolButton* button = buttons_[index];
    const QString caption = ToQString(SectionButtonCaption(kBaseCaptions[index], total));
    button->setText(caption);
    button->setAccessibleName(AccessibleCaption(caption));
    QFont font = button->font();
    // Bold marks a section with a total above zero, and the weight drops back when the total
    // returns to zero.
    font.setBold(total > 0);
    button->setFont(font);
}

void TKovraSecaoConversasForm::BadgeChanged(int32_t total) {
    // Every rebuild reports; the icon is drawn again only for a new number.
    if (total == badge_) return;
    badge_ = total;
    ApplyBadge(window(), total);
    if (context_.BadgeChanged) context_.BadgeChanged(total);
}

QWidget* CreateActiveSectionsWindow(SectionWindowContext& context, QWidget* parent) {
    // Done before the form is created, so its list frames get a context that can already open
    // conversations.
    if (!context.OpenConversation) InstallConversationWindow(context);
    return new TKovraSecaoConversasForm(context, parent);
}

}  // namespace kovra

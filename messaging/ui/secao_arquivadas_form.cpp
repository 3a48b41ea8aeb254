/*
 * Loads the archived rows of one section and shows a progress text, the list or an error in a
 * stack of three panels. The first show event queues Load, which opens the users table, the file
 * identifiers and the section's archive table through LoadTables, then creates a manager and a
 * list frame on top of it. A failed open leaves its text in error_ and brings up the error panel.
 * Flags record which opens were attempted, and the destructor goes by them when it releases the
 * tables.
 */
#include "messaging/ui/secao_arquivadas_form.h"
#include "messaging/ui/conversation_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "messaging/kovra_conversas_ctb.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/section_manager.h"
#include "messaging/ui/conversation_list_frame.h"
#include "messaging/ui/frame_avisos_diversos.h"
#include "messaging/ui/progress_panel.h"
#include "messaging/ui/section_picture.h"
#include "messaging/ui/section_window_context.h"
#include "messaging/ui/section_windows.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

TKovraSecaoConversasArquivadasForm::TKovraSecaoConversasArquivadasForm(
    SectionWindowContext& context, int section, QWidget* parent)
    : QWidget(parent), context_(context), identifiers_(&context.Client) {
    setObjectName("TKovraSecaoConversasArquivadasForm");
    // The literal is split after \xF5 because the following e is a hex digit and would be read as
    // part of the escape.
    setWindowTitle(
        ToQString("Comunica\xE7\xF5"
                  "es Arquivadas"));
    setAccessibleName(windowTitle());
    section_ = context_.Sections.Section(section);
    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* folder = new QLabel(this);
    folder->setPixmap(PictureByName("BLUE_PASTA", 32));
    folder->setAccessibleDescription(ToQString("Arquivadas"));
    auto* picture = new QLabel(this);
    picture->setPixmap(PictureByName(SectionPicture(section), 32));
    title_ = new QLabel(this);
    title_->setObjectName("title");
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    // The section lookup can yield null; the window is then still built, with an empty title.
    if (section_ != nullptr) {
        title_->setText(ToQString(section_->Caption + "  ( Registros Arquivados )"));
        picture->setAccessibleDescription(ToQString(section_->Caption));
    }
    titleRow->addWidget(folder);
    titleRow->addWidget(picture);
    titleRow->addWidget(title_, 1);
    layout->addLayout(titleRow);
    panels_ = new QStackedWidget(this);
    panels_->setObjectName("panels");
    progress_ = new ProgressPanel(panels_);
    progress_->setObjectName("progressPanel");
    listPanel_ = new QWidget(panels_);
    listPanel_->setObjectName("listPanel");
    auto* listLayout = new QVBoxLayout(listPanel_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    warning_ = new TFrameAvisosDiversos(panels_);
    warning_->setObjectName("errorPanel");
    panels_->addWidget(progress_);
    panels_->addWidget(listPanel_);
    panels_->addWidget(warning_);
    layout->addWidget(panels_, 1);
}

TKovraSecaoConversasArquivadasForm::~TKovraSecaoConversasArquivadasForm() {
    // The frame works on the manager and the manager on the section table, so they go in that
    // order. Left to Qt, the frame would be deleted as a child by the QWidget destructor, after
    // manager_ was already gone.
    delete frame_.data();
    manager_.reset();
    if (opened_ && section_ != nullptr) context_.Sections.CloseSectionTable(*section_, true);
    if (usersOpen_) context_.Users.Close();
    identifiers_.Close();
    if (context_.Closed) context_.Closed();
}

void TKovraSecaoConversasArquivadasForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    // The zero delay lets Load start from the event loop, after this show event has returned. With
    // this as the context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { Load(); });
}

bool TKovraSecaoConversasArquivadasForm::LoadTables() {
    // Set before the attempt, so the destructor also calls Close after an open that failed.
    usersOpen_ = true;
    if (!context_.Users.OpenAndLoad(progress_)) {
        // The archived window's own text, as it always read.
        error_ = "Tabela : Usu\xE1rios : N\xE3o Contectada.";
        return false;
    }
    context_.Users.EnsureUser(context_.User.User.Key, context_.User.User.Name);
    if (!identifiers_.OpenChecked(true, progress_)) {
        error_ = "Tabela : Identificadores de Arquivos Diversos : N\xE3o Conectada.";
        return false;
    }
    progress_->AddLine("Conectando / Carregando : " + section_->Caption + ".");
    // Marked ahead of the call like usersOpen_: a section table whose open failed is closed too.
    opened_ = true;
    if (!context_.Sections.OpenSectionTable(*section_, true, progress_)) {
        error_ = "N\xE3o foi poss\xEDvel conectar/carregar : " + section_->Caption;
        return false;
    }
    return true;
}

void TKovraSecaoConversasArquivadasForm::Load() {
    if (loading_ || loaded_) return;
    // Also set here so that a direct call to Load keeps a later show event from queuing another.
    started_ = true;
    loading_ = true;
    if (section_ == nullptr) return;
    QPointer<TKovraSecaoConversasArquivadasForm> self(this);
    // Marks the load as ended on each return below, with or without an error. It holds a QPointer
    // because the form may be destroyed while the tables load, and writing the flags would then
    // touch freed memory; the checks of self guard the other members in the same way.
    struct Done {
        QPointer<TKovraSecaoConversasArquivadasForm> form;
        ~Done() {
            if (form) {
                form->loading_ = false;
                form->loaded_ = true;
            }
        }
    } done{self};
    panels_->setCurrentWidget(progress_);
    progress_->AddLine("Carregando Tabelas Auxiliares.");
    const bool opened = LoadTables();
    if (!self) return;
    if (!opened) {
        warning_->SetText(error_);
        panels_->setCurrentWidget(warning_);
        return;
    }
    progress_->AddLine("Iniciando Se\xE7\xE3o : " + section_->Caption + ".");
    manager_ =
        std::make_unique<SectionManager>(context_.Sections, *section_, true, true, context_.User);
    auto* frame = new tBlocoRegKovraConversaFrame(*manager_, context_, nullptr, listPanel_);
    listPanel_->layout()->addWidget(frame);
    frame_ = frame;
    manager_->Load(progress_);
    if (!self) return;
    // The progress panel stays in front until the manager has finished loading, so the list does
    // not appear half filled.
    panels_->setCurrentWidget(listPanel_);
}

QWidget* CreateArchivedSectionWindow(SectionWindowContext& context, int section, QWidget* parent) {
    // An opener that the context already has is kept; the standard conversation window is
    // installed only when none is set.
    if (!context.OpenConversation) InstallConversationWindow(context);
    return new TKovraSecaoConversasArquivadasForm(context, section, parent);
}

}  // namespace kovra

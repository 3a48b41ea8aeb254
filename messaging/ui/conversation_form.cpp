/*
 * Runs the conversation window, from opening the conversation's tables to closing them.
 * OpenConversationWindow opens the file store and the conversation, loads the messages, and then
 * shows the form modally over them. The form turns keys, drops and pasted images into calls on the
 * message manager frame, which does the paging, posting and searching. Two function-level statics
 * remember the open form and the list it came from, so a second window is refused and a refresh
 * reaches the form only from its own list.
 */
#include "messaging/ui/conversation_form.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "filestore/qd_arquivos_diversos_store.h"
#include "messaging/conversation_texts.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/section_manager.h"
#include "messaging/ui/message_frame.h"
#include "messaging/ui/message_manager_frame.h"
#include "messaging/ui/section_window_context.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

constexpr int kHeaderHeight = 82;

// The QPointer turns null by itself when the form is destroyed, so the form needs no code to
// unregister.
QPointer<tKovraConversaForm>& OpenForm() {
    static QPointer<tKovraConversaForm> form;
    return form;
}

// A plain pointer, unlike the form's: OpenConversationWindow must set it back to null when the
// window closes.
SectionManager*& OpenList() {
    static SectionManager* list = nullptr;
    return list;
}

QLabel* HeaderLabel(const QString& text, bool bold, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

MessagePage PageOf(SectionWindowContext& context) {
    MessagePage page;
    page.Client = &context.Client;
    page.Users = &context.Users;
    return page;
}

}  // namespace

// Keeps references to the conversation and, through the frame's callbacks, uses it until the
// window closes, so the conversation must outlive the form.
tKovraConversaForm::tKovraConversaForm(SectionWindowContext& context,
                                       tKovraGerenteConversa& conversation, int32_t message,
                                       const ConversationWindowHooks& hooks, QWidget* parent)
    : QDialog(parent), conversation_(conversation), message_(message) {
    setObjectName("tKovraConversaForm");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setMinimumSize(350, 300);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new QWidget(this);
    header_->setFixedHeight(kHeaderHeight);
    subjectHeading_ = HeaderLabel("Assunto", true, "subjectHeading", header_);
    subject_ = HeaderLabel(QString(), false, "subject", header_);
    companyHeading_ = HeaderLabel("Empresa", true, "companyHeading", header_);
    company_ = HeaderLabel(QString(), false, "company", header_);
    layout->addWidget(header_);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    manager_ =
        new tGerenteBlocoRegKovraMensagemIndividualFrame(conversation, PageOf(context), this);
    // An empty hook leaves the frame's callback unset. The hook is copied into the lambda, while
    // the conversation is held by reference.
    if (hooks.EditKeyMessage) {
        manager_->EditKeyMessage = [&conversation,
                                    edit = hooks.EditKeyMessage](tKovraMensagemIndividual& m) {
            return edit(conversation, m);
        };
    }
    if (hooks.OpenFileLink) {
        manager_->OpenFileLink = [&conversation, open = hooks.OpenFileLink](
                                     const std::string& link) { open(conversation, link); };
    }
    layout->addWidget(manager_, 1);
    FillHeader();
    resize(900, 640);
}

void tKovraConversaForm::FillHeader() {
    const tRegKovraConversa& row = conversation_.Conversation();
    const QString subject = ToQString(ConversationSubjectHeader(row));
    subject_->setText(subject);
    setWindowTitle(subject);
    const std::string company = ConversationCompanyHeader(row);
    // The header text separates its lines with carriage returns, while QLabel breaks a line at a
    // line feed.
    company_->setText(ToQString(company).replace('\r', '\n'));
    companyHeading_->setVisible(!company.empty());
    company_->setVisible(!company.empty());
    PlaceHeader();
}

// Places the labels by hand in two equal columns, so it must run again whenever the header's width
// changes.
void tKovraConversaForm::PlaceHeader() {
    const int left = 8;
    // With a header 900 wide: 450 - 8 - 16 gives columns of 426, and the company starts at 8 + 426
    // + 8 = 442. The floor of 40 keeps the width positive in a very narrow header.
    const int width = std::max(40, header_->width() / 2 - left - 16);
    subjectHeading_->setGeometry(left, 4, width, 18);
    // The text starts at 22 and is 82 - 24 = 58 high, so it ends 2 above the header's lower edge.
    subject_->setGeometry(left, 22, width, kHeaderHeight - 24);
    const int companyLeft = left + width + 8;
    companyHeading_->setGeometry(companyLeft, 4, width, 18);
    company_->setGeometry(companyLeft, 22, width, kHeaderHeight - 24);
}

void tKovraConversaForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceHeader();
}

void tKovraConversaForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being hidden; a later showing must
    // not take the reader away from the page being read.
    if (activated_) return;
    activated_ = true;
    FillHeader();
    manager_->GoPage(tGerenteBlocoRegKovraMensagemIndividualFrame::Go::kLast, true);
    // Done after the move to the last page, which would otherwise replace the page holding the
    // message. A number of 0 asks for no message.
    if (message_ > 0) manager_->GoToMessage(message_);
}

// Answers false for a key that does not scroll, and also when there is no frame to scroll, so that
// the caller can pass the key on.
bool tKovraConversaForm::ScrollKey(int key) {
    tBlocoRegKovraMensagemIndividualFrame* frame = manager_->Frame();
    if (frame == nullptr) return false;
    QScrollBar* bar = frame->verticalScrollBar();
    switch (key) {
        case Qt::Key_PageUp:
            // A page is the height of the visible part. The scroll bar keeps the value within its
            // range, so no check is needed at either end.
            bar->setValue(bar->value() - frame->viewport()->height());
            return true;
        case Qt::Key_PageDown:
            bar->setValue(bar->value() + frame->viewport()->height());
            return true;
        case Qt::Key_Home:
            bar->setValue(bar->minimum());
            return true;
        case Qt::Key_End:
            bar->setValue(bar->maximum());
            return true;
        case Qt::Key_Up:
            bar->setValue(bar->value() - bar->singleStep());
            return true;
        case Qt::Key_Down:
            bar->setValue(bar->value() + bar->singleStep());
            return true;
        default:
            return false;
    }
}

void tKovraConversaForm::keyPressEvent(QKeyEvent* event) {
    using Go = tGerenteBlocoRegKovraMensagemIndividualFrame::Go;
    using Kind = tGerenteBlocoRegKovraMensagemIndividualFrame::PostKind;
    const int key = event->key();
    // Every key pressed with Ctrl ends in this block. Without the return, Ctrl+A would go on to
    // attach files and Ctrl+C to the key message.
    if (event->modifiers() & Qt::ControlModifier) {
        if (key == Qt::Key_V) {
            PasteImage();
            return;
        }
        if (key == Qt::Key_PageUp || key == Qt::Key_Home) manager_->GoPage(Go::kFirst, true);
        if (key == Qt::Key_PageDown || key == Qt::Key_End) manager_->GoPage(Go::kLast, true);
        if (key == Qt::Key_Up) manager_->GoPage(Go::kPrevious, true);
        if (key == Qt::Key_Down) manager_->GoPage(Go::kNext, true);
        return;
    }
    // Where posting is not allowed, the posting keys are still used up here and do nothing; they
    // are not passed on to QDialog.
    const bool posting = manager_->MayPost();
    if (key == Qt::Key_Escape) {
        reject();
    } else if (key == Qt::Key_A) {
        if (posting) manager_->Post(Kind::kAttachments);
    } else if (key == Qt::Key_C) {
        if (posting) manager_->Post(Kind::kKey);
    } else if (key == Qt::Key_I || key == Qt::Key_Insert) {
        if (posting) manager_->Post(Kind::kText);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // Handled before QDialog sees the key, because there Enter would press a default button.
        manager_->Search();
    } else if (!ScrollKey(key)) {
        QDialog::keyPressEvent(event);
    }
}

void tKovraConversaForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only the presence of links is tested while dragging; whether they are local files is sorted
    // out at the drop.
    if (manager_->MayPost() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void tKovraConversaForm::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    // Links that are not local files were left out above, so a dropped web address alone leaves
    // the list empty and posts nothing. Of a file and a web address together, only the file is
    // posted.
    if (files.isEmpty() || !manager_->MayPost()) return;
    event->acceptProposedAction();
    manager_->Post(tGerenteBlocoRegKovraMensagemIndividualFrame::PostKind::kAttachments, 0, files);
}

// The image goes through a file of its own, named by the date and time, so
// the attachment dialog lists it as any other file.
void tKovraConversaForm::PasteImage() {
    // The image is null when the clipboard holds no picture, and then Ctrl+V does nothing.
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull() || !manager_->MayPost()) return;
    // The folder and the image in it are deleted when this method returns, so nothing may need the
    // path after Post has returned.
    QTemporaryDir folder;
    if (!folder.isValid()) return;
    const QString path = folder.filePath(
        "Imagem_" + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss") + ".png");
    if (!image.save(path, "PNG")) return;
    manager_->Post(tGerenteBlocoRegKovraMensagemIndividualFrame::PostKind::kAttachments, 0, {path});
}

namespace {

// The stored files of the conversation's company, for its file links and the
// key button: open while the window is, when the server offers the file store.
class ConversationFileStore {
  public:
    ConversationFileStore(TCD& client, int32_t company) : store_(&client) {
        // With an older server the store is never opened: open_ stays false, Store() answers null
        // and the destructor does nothing.
        if (client.ServerVersion() < tBlocoRegQdArquivosDiversosStore::kMinimumServerVersion)
            return;
        store_.SetCompany(company);
        open_ = store_.OpenChecked(false);
    }
    ~ConversationFileStore() {
        // Closing needs the server, so it is left out when the connection is no longer active.
        if (!open_ || !store_.Client().IsActive()) return;
        // An exception leaving a destructor ends the program, so a server error in Close must be
        // caught here.
        try {
            store_.Close();
        } catch (const EServidorDadosError&) {
            // Shown by the data client; the conversation's work stands.
        }
    }
    ConversationFileStore(const ConversationFileStore&) = delete;
    ConversationFileStore& operator=(const ConversationFileStore&) = delete;

    // Null means that the conversation works without a file store, so users of this pointer must
    // test it.
    tBlocoRegQdArquivosDiversosStore* Store() { return open_ ? &store_ : nullptr; }

  private:
    tBlocoRegQdArquivosDiversosStore store_;
    bool open_ = false;
};

}  // namespace

void OpenConversationWindow(SectionWindowContext& context, SectionManager& list,
                            const tRegKovraConversa& row, int32_t message,
                            const ConversationWindowHooks& hooks, QWidget* parent) {
    // The modal window runs its own event loop, so this can be called again while it is open; the
    // second call is ignored.
    if (OpenForm()) return;
    // Declared before the conversation, and so destroyed after it: the conversation holds a
    // pointer to this store.
    ConversationFileStore files(context.Client, row.Company.Code);
    tKovraSecaoConversas& section = list.Section();
    tKovraGerenteConversa conversation(&context.Client);
    conversation.SetUser(context.User);
    conversation.SetConversationTable(list.FullList(), section.Locks(list.Archived()));
    conversation.SetConversation(row);
    conversation.SetModes(list.Archived(), section.Shared, list.NoNew());
    conversation.SetFileStore(files.Store());
    // On failure no window appears, and the store is closed by its destructor.
    if (!conversation.Open()) return;
    conversation.LoadMessages();
    {
        tKovraConversaForm form(context, conversation, message, hooks, parent);
        OpenForm() = &form;
        OpenList() = &list;
        form.exec();
        OpenList() = nullptr;
    }
    conversation.Close();
}

tKovraConversaForm* OpenConversationForm() {
    return OpenForm().data();
}

void InstallConversationWindow(SectionWindowContext& context,
                               const ConversationWindowHooks& hooks) {
    // The callback refers to the context it is stored in, so a copy of the context would still
    // work on the first one. The hooks are copied and may be temporary.
    context.OpenConversation = [&context, hooks](SectionManager& list, const tRegKovraConversa& row,
                                                 int32_t message) {
        OpenConversationWindow(context, list, row, message, hooks, QApplication::activeWindow());
    };
    context.RefreshOpenConversation = [](SectionManager& list) {
        // The list is only compared by address: a refresh of another section's list leaves the
        // window alone.
        if (OpenForm() && OpenList() == &list) OpenForm()->Manager()->RefreshOpenConversation();
    };
}

}  // namespace kovra

/*
 * Edits one attachment message in place: the list of files, and the text below it. AddFiles and
 * DeleteSelected change the message's attachments at once and then call Redraw, which rebuilds the
 * widget from them, so a widget row and an attachment index are the same number. The form keeps
 * beside the message the path each file came from, which it needs to show and open the file. The
 * text reaches the message only in accept, which closes the dialog when every check passes.
 * Cancelling undoes nothing in the message, so a caller that gets false from EditAttachmentMessage
 * should not go on with it.
 */
#include "messaging/ui/attachment_dialog.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/emoji_table.h"
#include "foundation/id_tables.h"
#include "foundation/message_port.h"
#include "messaging/conversation_texts.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_mensagem_individual.h"
#include "messaging/message_rules.h"
#include "messaging/ui/file_hooks.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

tKovraAnexosDadosForm::tKovraAnexosDadosForm(tKovraMensagemIndividual& message, QWidget* parent)
    : QDialog(parent), message_(message) {
    setObjectName("tKovraAnexosDadosForm");
    setWindowTitle("Anexos");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setMinimumSize(400, 400);
    message_.LeadingIcon = tIDsBlueEmoji::kAttachment;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* clip = new QLabel(this);
    clip->setPixmap(PictureByName("BLUE_CLIP", 32));
    clip->setAccessibleDescription("Anexos");
    top->addWidget(clip);
    auto* include = new QToolButton(this);
    include->setObjectName("include");
    include->setText("&Incluir");
    include->setIcon(PictureByName("BLUE_MAIS", 16));
    include->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    top->addWidget(include);
    top->addStretch();
    layout->addLayout(top);
    auto* remove = new QToolButton(this);
    remove->setObjectName("delete");
    remove->setAccessibleName("Excluir");
    remove->setToolTip("Excluir");
    remove->setIcon(PictureByName("BLUE_MENOS", 16));
    layout->addWidget(remove);
    files_ = new QTreeWidget(this);
    files_->setObjectName("files");
    files_->setAccessibleName("Arquivos");
    files_->setColumnCount(2);
    files_->setHeaderLabels({"Arquivo", "Tamanho"});
    files_->setColumnWidth(0, 300);
    files_->setColumnWidth(1, 200);
    // Sorting by a header click would break the match between widget rows and attachment indexes
    // that DeleteSelected and OpenSelected rely on.
    files_->header()->setSectionsClickable(false);
    files_->setRootIsDecorated(false);
    files_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(files_, 1);
    auto* textLabel = new QLabel("Mensagem", this);
    layout->addWidget(textLabel);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("text");
    textLabel->setBuddy(text_);
    text_->setFixedHeight(90);
    // Only the text field is filtered; eventFilter handles Escape there.
    text_->installEventFilter(this);
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton("&Cancelar", this);
    cancel->setObjectName("cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // QDialog::accept is virtual, so the click runs this form's own accept with its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(include, &QToolButton::clicked, this, [this] { Include(); });
    connect(remove, &QToolButton::clicked, this, [this] { DeleteSelected(); });
    connect(files_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    resize(560, 460);
}

// Handles each path on its own: a refused file gets its message and the loop goes on with the next
// one.
bool tKovraAnexosDadosForm::AddFiles(const QStringList& paths) {
    tBlocoRegKovraAnexos& list = message_.Attachments;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const std::string shown = FromQString(QDir::toNativeSeparators(path));
        // A file of exactly the limit passes. A path that does not exist skips this test and is
        // left to AddLocalFile, whose refusal is reported below.
        if (info.exists() && info.size() > AttachmentSizeLimit()) {
            ShowError(AttachmentTooLargeText(shown, AttachmentSizeLimit()));
            continue;
        }
        // The file is read by its own path; only the stored name changes.
        const QByteArray local = QFile::encodeName(info.absoluteFilePath());
        FieldCheck name;
        const int32_t at = list.AddLocalFile(
            std::string_view(local.constData(), static_cast<std::size_t>(local.size())), &name);
        // A negative index means the file was not added. If the name check failed, its own message
        // says why; if the name passed, the general loading error is shown with the path.
        if (at < 0) {
            ShowError(name.Passed() ? "Erro n\xE3o esperado carregando arquivo :\r\r" + shown
                                    : name.Message);
            continue;
        }
        // Keyed by the entry's number and not by its row, because rows shift when an entry before
        // them is deleted.
        localFiles_[list.Entry(at).Number] = info.absoluteFilePath();
        if (const std::string notice = StoredNameNotice(kAttachmentNameField, name);
            !notice.empty()) {
            ShowInformation(notice);
        }
    }
    Redraw();
    // Counts the whole list, including files that were there before this call, so true does not
    // mean that one of these paths was added.
    return list.Count() > 0;
}

// Rebuilds the widget with one item per attachment, in list order. Clearing deletes the old items,
// so no item pointer may be kept across this call.
void tKovraAnexosDadosForm::Redraw() {
    files_->clear();
    const tBlocoRegKovraAnexos& list = message_.Attachments;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const tRegKovraAnexo entry = list.Entry(i);
        // An entry without a known workstation path shows its stored name as the path. An entry
        // without a stored name shows the path as its name.
        const auto local = localFiles_.find(entry.Number);
        const QString path = local != localFiles_.end() ? QDir::toNativeSeparators(local->second)
                                                        : ToQString(entry.FileName);
        // The file's name; its whole path (often a temporary folder) in the tooltip.
        const QString name = entry.FileName.empty() ? path : ToQString(entry.FileName);
        auto* item = new QTreeWidgetItem(files_, {name, ToQString(FileSizeText(entry.Size))});
        item->setToolTip(0, path);
        // suffix() gives only the part after the last dot: "dados.tar.gz" is looked up as "gz". A
        // kind without a row in the table gets the general document picture.
        const std::string extension = QFileInfo(ToQString(entry.FileName)).suffix().toStdString();
        const tRegIDs* row =
            tIDsBlueFileExt::Instance().FindId(tIDsBlueFileExt::FileKindOf(extension));
        item->setIcon(0, PictureByName(row != nullptr ? row->ImageName : "BLUE_DOCUMENTONOVO", 16));
    }
}

void tKovraAnexosDadosForm::Include() {
    AddFiles(FileHooks().ChooseAttachments(this));
}

void tKovraAnexosDadosForm::DeleteSelected() {
    const int row = files_->indexOfTopLevelItem(files_->currentItem());
    // With no current item the index is -1, and nothing is deleted.
    if (row < 0 || row >= message_.Attachments.Count()) return;
    // The path stays in localFiles_ under the old number. It no longer shows, because Redraw walks
    // the attachments, and AddFiles overwrites it if the number comes back.
    message_.Attachments.Delete(row);
    Redraw();
}

void tKovraAnexosDadosForm::OpenSelected() {
    const int row = files_->indexOfTopLevelItem(files_->currentItem());
    if (row < 0 || row >= message_.Attachments.Count()) return;
    const auto local = localFiles_.find(message_.Attachments.Entry(row).Number);
    // Both failures get the same message: an entry whose workstation path is not known, and a file
    // the desktop did not open.
    if (local == localFiles_.end() || !FileHooks().OpenWithDesktop(local->second))
        ShowError("N\xE3o foi poss\xEDvel abrir o arquivo.");
}

bool tKovraAnexosDadosForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the key before the text field does, so Escape closes the dialog from inside
    // the text too. Returning true stops the key there.
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void tKovraAnexosDadosForm::accept() {
    const std::optional<std::string> text = CheckedText(kMessageTextField, text_->toPlainText());
    // Without a value the text was refused: the dialog stays open and the message keeps its former
    // text.
    if (!text) return;
    message_.Text = *text;
    message_.LeadingIcon = tIDsBlueEmoji::kAttachment;
    // The check reads the message itself, so the text and the icon must be stored before it. When
    // it finds a problem the dialog stays open, with the new text already in the message.
    const std::string problem = CheckAttachmentMessage(message_);
    if (!problem.empty()) {
        ShowError(problem);
        return;
    }
    QDialog::accept();
}

bool EditAttachmentMessage(tKovraMensagemIndividual& message, QWidget* parent,
                           const QStringList& given) {
    const QStringList paths = given.isEmpty() ? FileHooks().ChooseAttachments(parent) : given;
    if (paths.isEmpty()) return false;
    tKovraAnexosDadosForm form(message, parent);
    // The form exists before the files are added because AddFiles fills its list. When nothing
    // could be listed it is destroyed without having been shown.
    if (!form.AddFiles(paths)) return false;
    return form.exec() == QDialog::Accepted;
}

}  // namespace kovra

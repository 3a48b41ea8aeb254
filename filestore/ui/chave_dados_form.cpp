/*
 * Collects a message text and a file key, and gathers them in message_ for the caller to read
 * after acceptance. The icons are set once in the constructor, while the text and the link are
 * written on each attempt to confirm. Picking from the library only fills the two fields, so a
 * picked key passes through the same checks as a typed one. Each failed check returns before the
 * base accept(), which keeps the dialog open with its fields as typed.
 */
#include "filestore/ui/chave_dados_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "filestore/file_link.h"
#include "filestore/input_fields.h"
#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/file_store_window_context.h"
#include "foundation/message_port.h"
#include "foundation/obj_padrao_cor.h"
#include "foundation/text_rules.h"
#include "uikit/colour_apply.h"
#include "uikit/colour_mapping.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

using Self = tKovraQdArqDivChaveDadosForm;

Self::tKovraQdArqDivChaveDadosForm(FileStoreWindowContext& context,
                                   tBlocoRegQdArquivosDiversosStore* store, QWidget* parent)
    : QDialog(parent), context_(context), store_(store) {
    setObjectName("tKovraQdArqDivChaveDadosForm");
    setWindowTitle("Biblioteca de Arquivos Diversos");
    message_.LeadingIcon = kFileLinkLeadingIcon;
    message_.TrailingIcon = kFileLinkTrailingIcon;
    auto* layout = new QHBoxLayout(this);
    auto* picture = new QToolButton(this);
    picture->setObjectName("chavePicture");
    picture->setAutoRaise(true);
    picture->setIconSize(QSize(32, 32));
    picture->setIcon(PictureByName("BLUE_CHAVE", 32, PictureTint(PadraoCor().Environment(2))));
    picture->setAccessibleName("Biblioteca de Arquivos");
    connect(picture, &QToolButton::clicked, this, &Self::OpenLibrary);
    layout->addWidget(picture, 0, Qt::AlignTop);
    auto* body = new QVBoxLayout;
    auto* form = new QFormLayout;
    chave_ = new QLineEdit(this);
    chave_->setObjectName("chave");
    auto* search = new QToolButton(this);
    search->setObjectName("procurarChave");
    search->setIcon(PictureByName("BLUE_PROCURAR", 16));
    search->setAccessibleName("Procurar Chave");
    connect(search, &QToolButton::clicked, this, &Self::OpenLibrary);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(chave_, 1);
    keyRow->addWidget(search);
    auto* keyLabel = new QLabel("Chave de Acesso ao Arquivo", this);
    keyLabel->setBuddy(chave_);
    form->addRow(keyLabel, keyRow);
    mensagem_ = new QPlainTextEdit(this);
    mensagem_->setObjectName("mensagem");
    // Key presses in the text box go to the box first, so the dialog has to filter them to see
    // Escape there.
    mensagem_->installEventFilter(this);
    auto* textLabel = new QLabel("Mensagem", this);
    textLabel->setBuddy(mensagem_);
    form->addRow(textLabel, mensagem_);
    body->addLayout(form, 1);
    body->addLayout(OkCancelRow(this, "cancelar"));
    layout->addLayout(body, 1);
    ApplyPadraoCor(this, true, 0, nullptr, 2);
    ResizeToDesign(*this, 560, 300);
    RememberFormGeometry(*this);
}

// Escape in the message cancels the dialog.
bool Self::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mensagem_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Returning true after the reject ends the event here; otherwise the text box would still
        // receive the key.
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Self::OpenLibrary() {
    // Without a library both search buttons do nothing, but a key can still be typed and
    // confirmed.
    if (store_ == nullptr) return;
    TBibliotecaArquivosForm::Options options;
    options.Key = Trim(FromQString(chave_->text()));
    // Editing keeps its default of false, so the picker offers no posting, changing or deleting.
    options.ShowDownload = options.ShowCopyKey = false;
    TBibliotecaArquivosForm library(context_, *store_, options, this);
    if (library.exec() != QDialog::Accepted || !library.Chosen()) return;
    // Refers into the library dialog, a local of this method, so it must not be kept beyond the
    // return.
    const tRegQdArquivosDiversosStore& chosen = *library.Chosen();
    chave_->setText(ToQString(Trim(chosen.Key)));
    // The key is replaced on each choice, but text already typed is kept. Choosing file A and then
    // file B therefore leaves A's description beside B's key, unless the message was cleared in
    // between.
    if (IsBlank(FromQString(mensagem_->toPlainText()))) {
        // The description comes with CR LF breaks and the editor works with LF, so "a\r\nb" is set
        // as "a\nb".
        mensagem_->setPlainText(ToQString(LinkMessageText(chosen)).replace("\r\n", "\n"));
    }
}

void Self::accept() {
    // The text is checked before the key; when it yields no value, message_ keeps what it held.
    const std::optional<std::string> text = CheckedText(kKeyMessageField, mensagem_->toPlainText());
    if (!text) return;
    message_.Link = Trim(FromQString(chave_->text()));
    message_.Text = *text;
    // An empty refusal means the key is accepted. On a refusal message_ already holds the refused
    // link, which does no harm as long as callers read Message() only after acceptance; the next
    // attempt overwrites it. store_ may be null here.
    const std::string refusal = ValidateFileLink(message_.Link, store_);
    if (!refusal.empty()) {
        ShowError(refusal);
        return;
    }
    QDialog::accept();
}

}  // namespace kovra

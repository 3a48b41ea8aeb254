/*
 * Runs one dialog in three kinds: posting a new file in two steps, changing a stored file's data,
 * and replacing the file itself. SelectFile puts the bytes and the extension into record_, while
 * the panel holds the typed data. Store joins the two and passes the result to the editing
 * function for the kind. When that succeeds, record_ takes the stored values without the bytes and
 * the dialog is accepted. The three Run functions open the window and copy that record back to
 * their caller.
 */
#include "filestore/ui/postagem_form.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "filestore/input_fields.h"
#include "filestore/save_target.h"
#include "filestore/store_editing.h"
#include "filestore/ui/file_store_window_context.h"
#include "filestore/ui/idf_picker_form.h"
#include "filestore/ui/store_data_panel.h"
#include "foundation/message_port.h"
#include "uikit/colour_apply.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

using Self = TQdArqDivPostagemForm;
namespace fs = std::filesystem;

// The captions separate number and text with a carriage return, which becomes the newline QLabel
// breaks on: "1\rX" shows as two lines.
QLabel* StepLabel(const char* caption, const char* name, QWidget* parent) {
    auto* label = new QLabel(ToQString(caption).replace('\r', '\n'), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void Bold(QLabel* label, bool on) {
    QFont font = label->font();
    font.setBold(on);
    label->setFont(font);
}

// A file that cannot be opened gives nullopt, while an empty file gives an empty string; Continue
// later refuses the empty one.
std::optional<std::string> ReadWholeFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk; text mode would translate line ends on
    // Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

// The context and the store are held by reference and must outlive the dialog; the record is
// copied, so the caller's stays as it was until a Run function assigns it.
Self::TQdArqDivPostagemForm(FileStoreWindowContext& context,
                            tBlocoRegQdArquivosDiversosStore& store,
                            const tRegQdArquivosDiversosStore& record, Kind kind, QWidget* parent)
    : QDialog(parent), context_(context), store_(store), record_(record), kind_(kind) {
    const bool changeUpload = kind_ == Kind::kChangeUpload;
    setObjectName(changeUpload ? "TQdArqDivAlterarUploadForm" : "TQdArqDivPostagemForm");
    setWindowTitle(ToQString(changeUpload
                                 ? "Quadrel : Arquivos Diversos : Alterar Arquivo j\xE1 Postado"
                                 : "Quadrel : Arquivos Diversos : Postagem"));
    panel_ = new TQdArqDivStoreDadosPanel(context_.Identifiers, context_.Subjects, this);
    panel_->setObjectName("dados");
    panel_->PickIdentifier = [this](int32_t code) {
        return PickIdentifier(context_.Identifiers, code, this, context_.OfficeWorkstation,
                              context_.Subjects);
    };
    // Both change kinds show the panel in its changing mode.
    panel_->Show(record_, kind_ == Kind::kPosting ? TQdArqDivStoreDadosPanel::Mode::kIncluding
                                                  : TQdArqDivStoreDadosPanel::Mode::kChanging);
    // For a change upload the old content is dropped, so that content found in record_ at Store
    // can only come from a file selected in this window.
    if (changeUpload) record_.Conteudo.reset();
    // The panel has to exist by now, because BuildSteps places it beside or behind the file
    // selection page.
    BuildSteps(BuildFileSelection());
    ApplyPadraoCor(this, true, 0, nullptr, 2);
    ResizeToDesign(*this, 640, 420);
    RememberFormGeometry(*this);
    // A change starts on step 2, so its first Continue stores at once.
    ShowStep(kind_ == Kind::kPosting ? 1 : 2);
}

QWidget* Self::BuildFileSelection() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* select = PictureButton("selecionarArquivo", "&Selecionar Arquivo", "BLUE_PROCURAR", page);
    connect(select, &QPushButton::clicked, this, &Self::ChooseFile);
    layout->addWidget(select, 0, Qt::AlignLeft);
    informacao_ = new QLabel(page);
    informacao_->setObjectName("informacao");
    informacao_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(informacao_);
    layout->addStretch();
    return page;
}

void Self::BuildSteps(QWidget* fileSelection) {
    auto* layout = new QVBoxLayout(this);
    auto* cancel = PictureButton("cancelar", "&Cancelar", "BLUE_X", this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    // The change upload shows file selection and panel side by side and returns early. The page
    // stack, the step labels and the two step buttons stay null in this kind.
    if (kind_ == Kind::kChangeUpload) {
        auto* body = new QHBoxLayout;
        body->addWidget(fileSelection);
        body->addWidget(panel_, 1);
        layout->addLayout(body, 1);
        auto* ok = PictureButton("ok", "&Ok", "BLUE_CHECKED", this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &Self::Store);
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        return;
    }
    auto* steps = new QHBoxLayout;
    passo1_ = StepLabel("1\rSele\xE7\xE3o do Arquivo", "passo1", this);
    passo2_ = StepLabel("2\rDados Para Identifica\xE7\xE3o", "passo2", this);
    steps->addWidget(passo1_);
    steps->addWidget(passo2_);
    layout->addLayout(steps);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(fileSelection);
    pages_->addWidget(panel_);
    layout->addWidget(pages_, 1);
    retornar_ = PictureButton("retornar", "&Retornar", "BLUE_SETADUPLAESQUERDA", this);
    continuar_ = PictureButton("continuar", "C&ontinuar", "BLUE_SETADUPLADIREITA", this);
    continuar_->setDefault(true);
    connect(retornar_, &QPushButton::clicked, this, &Self::Back);
    connect(continuar_, &QPushButton::clicked, this, &Self::Continue);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(retornar_);
    buttons->addWidget(continuar_);
    layout->addLayout(buttons);
}

void Self::ShowStep(int step) {
    step_ = step;
    // Without a page stack there is nothing to switch; the step number is still recorded.
    if (pages_ == nullptr) return;
    // Steps count from 1 and pages from 0: step 2 is page 1, the data panel.
    pages_->setCurrentIndex(step - 1);
    Bold(passo1_, step == 1);
    Bold(passo2_, step == 2);
    passo1_->setVisible(kind_ == Kind::kPosting);
    // On a plain change the way back stays hidden, which keeps the file selection page out of the
    // user's reach.
    retornar_->setVisible(step == 2 && kind_ == Kind::kPosting);
    continuar_->setText(step == 2 ? "&Gravar" : "C&ontinuar");
}

void Self::ChooseFile() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QString(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled file dialog answers an empty name, and the earlier selection is kept.
    if (!file.isEmpty()) SelectFile(fs::path(file.toStdString()));
}

void Self::SelectFile(const fs::path& file) {
    auto bytes = ReadWholeFile(file);
    // A failed read also drops an earlier selection. Otherwise the window could go on to post the
    // previous file after the user had asked for another.
    if (!bytes) {
        record_.Conteudo.reset();
        informacao_->clear();
        ShowError("Erro n\xE3o esperado carregando arquivo.");
        return;
    }
    // The path stays the workstation's own; the extension, part of the stored
    // name, goes through the file-name rule.
    const FieldCheck extension = StorableFileName(kExtensionField, file.extension().string());
    // The extension includes its dot, so "report.pdf" gives ".pdf". A refused one clears the
    // selection just as a failed read does.
    if (!extension.Passed()) {
        record_.Conteudo.reset();
        informacao_->clear();
        ShowError(extension.Message);
        return;
    }
    // The size is taken here because the bytes are moved into the record just below.
    informacao_->setText(ToQString("  Nome do Arquivo : ") + QString::fromStdString(file.string()) +
                         ToQString("\n  Tamanho em Bytes : " + std::to_string(bytes->size())));
    record_.Conteudo = std::move(*bytes);
    record_.Extensao = extension.Text;
}

void Self::Continue() {
    // On step 2 this same button reads "&Gravar" and stores.
    if (step_ == 2) {
        Store();
        return;
    }
    // A file of 0 bytes is refused here like a missing one, since its content is present but
    // empty.
    if (!record_.Conteudo || record_.Conteudo->empty()) {
        ShowError("Arquivo n\xE3o Carregado.");
        return;
    }
    ShowStep(2);
    panel_->setFocus();
}

void Self::Back() {
    // The pages are switched, not rebuilt, so the selected file and the typed data survive going
    // back.
    ShowStep(1);
}

// The core's rules show their messages; the window closes once the record
// reached the server.
void Self::Store() {
    // No record means the panel did not pass its entries; the window stays open.
    std::optional<tRegQdArquivosDiversosStore> checked = panel_->CheckedRecord();
    if (!checked) return;
    tRegQdArquivosDiversosStore typed = std::move(*checked);
    // Content and extension come from record_, where SelectFile puts them. On a plain change they
    // are those of the record the window was opened with.
    typed.Conteudo = record_.Conteudo;
    typed.Extensao = record_.Extensao;
    // Here a file is always asked for: none selected is no new file.
    if (kind_ == Kind::kChangeUpload && !typed.Conteudo) typed.Conteudo.emplace();
    const StoreEditing editing = context_.Editing(store_);
    bool done = false;
    switch (kind_) {
        case Kind::kPosting:
            // A handle above 0 counts as posted even when the call answers false. With false and
            // handle 57 the window closes, because another "&Gravar" would post the file a second
            // time; with false and handle 0 it stays open for a new try.
            done = PostStoredFile(editing, typed) || typed.Handle > 0;
            break;
        case Kind::kChange:
            done = ChangeStoredFile(editing, typed);
            break;
        case Kind::kChangeUpload:
            done = ChangeUploadStoredFile(editing, typed);
            break;
    }
    if (!done) return;
    // The bytes are dropped before the record is kept, so Record() gives the caller the stored
    // data without carrying the whole file.
    typed.Conteudo.reset();
    record_ = std::move(typed);
    accept();
}

bool RunPostingWindow(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                      tRegQdArquivosDiversosStore& record, QWidget* parent) {
    // Posting starts from an empty record; what the caller's record held is not used, and it is
    // overwritten after acceptance.
    TQdArqDivPostagemForm form(context, store, {}, TQdArqDivPostagemForm::Kind::kPosting, parent);
    if (form.exec() != QDialog::Accepted) return false;
    record = form.Record();
    return true;
}

bool RunChangeWindow(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                     tRegQdArquivosDiversosStore& record, QWidget* parent) {
    TQdArqDivPostagemForm form(context, store, record, TQdArqDivPostagemForm::Kind::kChange,
                               parent);
    // A cancelled or refused change leaves the caller's record as it was.
    if (form.exec() != QDialog::Accepted) return false;
    record = form.Record();
    return true;
}

bool RunChangeUploadWindow(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                           tRegQdArquivosDiversosStore& record, QWidget* parent) {
    TQdArqDivPostagemForm form(context, store, record, TQdArqDivPostagemForm::Kind::kChangeUpload,
                               parent);
    if (form.exec() != QDialog::Accepted) return false;
    // The record comes back with its content unset, since Store has released the uploaded bytes.
    record = form.Record();
    return true;
}

}  // namespace kovra

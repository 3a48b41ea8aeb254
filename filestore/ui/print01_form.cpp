/*
 * Asks the user what to do with a file that is already on disk and carries the answer out.
 * OfferFileAction runs the dialog modally, reads the answer from it once exec returns, and then
 * calls the functions of the FileActionDesktop it was given; the dialog itself opens nothing. The
 * last accepted answer lives in one function-local static, which the constructor reads and done
 * writes, so the next dialog starts from it.
 */
#include "filestore/ui/print01_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/message_port.h"
#include "uikit/colour_apply.h"
#include "uikit/form_geometry.h"

namespace kovra {

namespace {

// The user's last choice, for the rest of the run.
struct Remembered {
    TPrint01Form::Action Action = TPrint01Form::kAbrir;
    bool CopyName = false;
};

Remembered& Choice() {
    static Remembered choice;
    return choice;
}

}  // namespace

TPrint01Form::TPrint01Form(const std::filesystem::path& file, QWidget* parent) : QDialog(parent) {
    setObjectName("TPrint01Form");
    setWindowTitle("A\u00E7\u00E3o para o Arquivo");
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QString::fromStdString(file.string()), this);
    name->setObjectName("arquivo");
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name);
    abrir_ = new QRadioButton("Abrir Arquivo", this);
    abrir_->setObjectName("abrir");
    mostrar_ = new QRadioButton("Mostrar Arquivo na Pasta", this);
    mostrar_->setObjectName("mostrar");
    nenhuma_ = new QRadioButton("Nenhuma A\u00E7\u00E3o", this);
    nenhuma_->setObjectName("nenhuma");
    // The three share this dialog as parent, so Qt's auto-exclusive radio buttons keep at most one
    // of them checked.
    for (QRadioButton* choice : {abrir_, mostrar_, nenhuma_})
        layout->addWidget(choice);
    copiar_ = new QCheckBox("Copiar Nome do Arquivo para \u00C1rea de Transfer\u00EAncia", this);
    copiar_->setObjectName("copiar");
    layout->addWidget(copiar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    const Remembered& choice = Choice();
    (choice.Action == kAbrir     ? abrir_
     : choice.Action == kMostrar ? mostrar_
                                 : nenhuma_)
        ->setChecked(true);
    copiar_->setChecked(choice.CopyName);
    ApplyPadraoCor(this, true, 0, nullptr, 2);
}

// Opening is the fallback, so there is a defined answer even if no button is checked.
TPrint01Form::Action TPrint01Form::ChosenAction() const {
    if (mostrar_->isChecked()) return kMostrar;
    if (nenhuma_->isChecked()) return kNenhuma;
    return kAbrir;
}

bool TPrint01Form::CopyName() const {
    return copiar_->isChecked();
}

// Both accept and reject end here. Choosing kMostrar and then cancelling leaves a remembered
// kAbrir in place, because only Accepted writes the static.
void TPrint01Form::done(int result) {
    if (result == QDialog::Accepted) Choice() = {ChosenAction(), CopyName()};
    QDialog::done(result);
}

FileActionDesktop DesktopFileActions() {
    return {
        [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); },
        [](const QString& file) {
            // Opens the containing folder: for /tmp/a/b.pdf the URL is that of /tmp/a. A relative
            // name is resolved against the current directory first.
            return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
        }};
}

void OfferFileAction(const std::filesystem::path& file, QWidget* parent,
                     const FileActionDesktop& desktop) {
    TPrint01Form form(file, parent);
    if (form.exec() != QDialog::Accepted) return;
    const QString name = QString::fromStdString(file.string());
    // Copied before the action runs, so the name reaches the clipboard with kNenhuma too, and also
    // when opening the file then fails. The text is the whole path, not just its last part.
    if (form.CopyName()) QApplication::clipboard()->setText(name);
    switch (form.ChosenAction()) {
        case TPrint01Form::kAbrir:
            if (!desktop.OpenFile(name)) ShowError("N\xE3o foi poss\xEDvel abrir o arquivo.");
            break;
        case TPrint01Form::kMostrar:
            if (!desktop.ShowInFolder(name)) {
                ShowError("N\xE3o foi poss\xEDvel abrir a pasta / arquivo.");
            }
            break;
        case TPrint01Form::kNenhuma:
            break;
    }
}

}  // namespace kovra

/*
 * Asks what to do with a saved file and then does it. The dialog and RunFileAction communicate
 * through the one Choices object of RunChoices: the constructor sets the widgets from it, accept
 * writes them back, and RunFileAction reads it once the dialog is gone. The last answer is
 * therefore also the next dialog's starting point.
 */
#include "messaging/ui/file_action_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/message_port.h"
#include "messaging/ui/file_hooks.h"
#include "uikit/qt_text.h"

namespace kovra {

TPrint01Form::Choices& TPrint01Form::RunChoices() {
    static Choices choices;
    return choices;
}

TPrint01Form::TPrint01Form(const QString& path, QWidget* parent) : QDialog(parent) {
    setObjectName("TPrint01Form");
    // Captions with accented bytes go through ToQString, because QString reads a plain literal as
    // UTF-8. A hex escape also swallows any hex digit after it, so split the literal where the
    // next letter is a to f.
    setWindowTitle(ToQString("A\xE7\xE3o para o Arquivo"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(path, this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    open_ = new QRadioButton("Abrir Arquivo", this);
    open_->setObjectName("open");
    folder_ = new QRadioButton("Mostrar Arquivo na Pasta", this);
    folder_->setObjectName("folder");
    none_ = new QRadioButton(ToQString("Nenhuma A\xE7\xE3o"), this);
    none_->setObjectName("none");
    copyName_ =
        new QCheckBox(ToQString("Copiar Nome do Arquivo para \xC1rea de Transfer\xEAncia"), this);
    copyName_->setObjectName("copyName");
    for (QWidget* w : {static_cast<QWidget*>(open_), static_cast<QWidget*>(folder_),
                       static_cast<QWidget*>(none_), static_cast<QWidget*>(copyName_)})
        layout->addWidget(w);
    // The radio buttons share a parent and so exclude each other; checking one is enough. On the
    // first run this is "open", with the name not copied.
    const Choices& choices = RunChoices();
    (choices.Chosen == kOpen           ? open_
     : choices.Chosen == kShowInFolder ? folder_
                                       : none_)
        ->setChecked(true);
    copyName_->setChecked(choices.CopyName);
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void TPrint01Form::accept() {
    Choices& choices = RunChoices();
    choices.Chosen = open_->isChecked() ? kOpen : folder_->isChecked() ? kShowInFolder : kNothing;
    choices.CopyName = copyName_->isChecked();
    QDialog::accept();
}

// "&Ok" is the cancel key too: Escape keeps the choices as well.
void TPrint01Form::reject() {
    // Closing the window by its frame also arrives here, so every way out of the dialog stores the
    // choices.
    accept();
}

void RunFileAction(const QString& path, QWidget* parent) {
    {
        TPrint01Form form(path, parent);
        // The result is not needed, as both accept and reject end in accept. The block destroys
        // the form before the action runs.
        form.exec();
    }
    const TPrint01Form::Choices& choices = TPrint01Form::RunChoices();
    // Copying is independent of the action chosen, so it also happens with kNothing. The text is
    // the whole path as passed in.
    if (choices.CopyName) QApplication::clipboard()->setText(path);
    // The hook runs only when its action was chosen, and the error appears only when it returns
    // false.
    if (choices.Chosen == TPrint01Form::kOpen && !FileHooks().OpenWithDesktop(path))
        ShowError("N\xE3o foi poss\xEDvel abrir o arquivo.");
    if (choices.Chosen == TPrint01Form::kShowInFolder && !FileHooks().ShowInFolder(path))
        ShowError("N\xE3o foi poss\xEDvel abrir a pasta / arquivo.");
}

}  // namespace kovra

/*
 * Binds the widgets to the run in both directions. User input goes from the connected signals into
 * the run's setters and button methods, and the run calls Changed, which makes Follow copy its
 * state back into the widgets. The window keeps no state of the update itself, only how many
 * message lines it has shown and whether a close is already queued. Closing depends on the run:
 * while it is busy, a close becomes a cancel request.
 */
#include "updater/ui/renovel_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "uikit/qt_text.h"

namespace kovra::updater {

RenovelWindow::RenovelWindow(RenovelEnvironment environment, RenovelRunSettings settings,
                             QWidget* parent)
    : QWidget(parent), run_(std::move(environment), std::move(settings)) {
    setWindowTitle(QStringLiteral("Atualizador de Programas Qv 1.2"));
    Build();
    // Hooked up only after Build, because Follow uses the widgets. The direct call below fills
    // them before the first change arrives.
    run_.Changed = [this] { Follow(); };
    Follow();
}

RenovelWindow::~RenovelWindow() {
    // Dropped before Closing, so that nothing the run does while ending can call Follow on a
    // window being destroyed.
    run_.Changed = nullptr;
    run_.Closing();
}

void RenovelWindow::Build() {
    programa_ = new QComboBox(this);
    programa_->setObjectName("programa");
    for (const RenovelProgram& program : run_.Programs())
        programa_->addItem(ToQString(program.Caption));
    // Programs count from 1 and combo rows from 0, so program 7 is row 6. The signals are
    // connected further down, so this first selection does not reach SetPrograma.
    programa_->setCurrentIndex(run_.Settings().Programa - 1);
    destino_ = new QLineEdit(ToQString(run_.Settings().Destino), this);
    destino_->setObjectName("destino");
    destino_->setMaxLength(255);
    procurar_ = new QPushButton(QStringLiteral("&Procurar"), this);
    procurar_->setObjectName("procurar");
    data_ = new QLabel(this);
    data_->setObjectName("dataUltimaAtualizacao");
    criarAtalho_ = new QCheckBox(ToQString("Criar Atalho na \xC1rea de Trabalho"), this);
    criarAtalho_->setObjectName("criarAtalho");
    criarAtalho_->setChecked(run_.Settings().CriarAtalho);
    mensagens_ = new QPlainTextEdit(this);
    mensagens_->setObjectName("mensagens");
    mensagens_->setReadOnly(true);
    mensagens_->setAccessibleName(QStringLiteral("Mensagens"));
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setAccessibleName(QStringLiteral("Status"));
    iniciar_ = new QPushButton(this);
    iniciar_->setObjectName("iniciar");
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName("cancelar");

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(destino_, 1);
    folderRow->addWidget(procurar_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Programa a Atualizar"), programa_);
    form->addRow(QStringLiteral("Pasta Destino de Atualizacao"), folderRow);
    form->addRow(ToQString("Data da \xDAltima Atualiza\xE7\xE3o"), data_);
    form->addRow(QString(), criarAtalho_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(iniciar_);
    buttons->addWidget(cancelar_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mensagens_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(programa_, &QComboBox::currentIndexChanged, this,
            [this](int index) { run_.SetPrograma(index + 1); });
    // textEdited fires for the user's typing but not for setText, so Browse has to pass its folder
    // to the run itself.
    connect(destino_, &QLineEdit::textEdited, this,
            [this](const QString& text) { run_.SetDestino(FromQString(text)); });
    connect(criarAtalho_, &QCheckBox::toggled, this, [this](bool on) { run_.SetCriarAtalho(on); });
    connect(procurar_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(iniciar_, &QPushButton::clicked, this, [this] { run_.PressFirstButton(); });
    connect(cancelar_, &QPushButton::clicked, this, [this] { run_.PressCancelButton(); });
}

// Shows what the run says; new message lines are appended, a cleared area
// starts over.
void RenovelWindow::Follow() {
    // shownMessages_ counts the lines already in the widget. With 5 shown and 7 held, only indexes
    // 5 and 6 are appended; with 5 shown and 1 held, the area is cleared and index 0 is written. A
    // cleared list is recognised by being shorter than what is shown.
    const auto& messages = run_.Messages();
    if (messages.size() < shownMessages_) {
        mensagens_->clear();
        shownMessages_ = 0;
    }
    for (; shownMessages_ < messages.size(); ++shownMessages_) {
        mensagens_->appendPlainText(ToQString(messages[shownMessages_]));
    }
    status_->setText(ToQString(run_.Status()));
    data_->setText(ToQString(run_.LastUpdateDate()));
    iniciar_->setText(ToQString(run_.FirstButtonCaption()));
    iniciar_->setEnabled(run_.FirstButtonEnabled());
    cancelar_->setEnabled(run_.CancelButtonEnabled());
    cancelar_->setVisible(run_.CancelButtonVisible());
    programa_->setEnabled(run_.ProgramInputsEnabled());
    criarAtalho_->setEnabled(run_.ProgramInputsEnabled());
    destino_->setEnabled(run_.FolderInputsEnabled());
    procurar_->setEnabled(run_.FolderInputsEnabled());
    if (run_.FirstButtonFocused()) iniciar_->setFocus();
    // The close waits for the event loop, because Follow can be running inside a call of the run.
    // closing_ keeps further changes from queuing a second close.
    if (run_.CloseRequested() && !closing_) {
        closing_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void RenovelWindow::Browse() {
    // A save dialog accepts a file name that does not exist yet, and only its folder is used:
    // /opt/qvc/x gives /opt/qvc. A cancelled dialog returns an empty string and leaves the folder
    // unchanged.
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), destino_->text(),
                                                        QStringLiteral("Todos os Arquivos (*)"));
    if (chosen.isEmpty()) return;
    const QString folder = QFileInfo(chosen).absolutePath();
    destino_->setText(folder);
    run_.SetDestino(FromQString(folder));
}

void RenovelWindow::closeEvent(QCloseEvent* event) {
    if (run_.Busy()) {
        // The extraction is on the stack below this event: ask it to stop.
        run_.PressCancelButton();
        // This close was refused, so the flag is cleared to let Follow queue another when the run
        // asks to close again.
        closing_ = false;
        event->ignore();
        return;
    }
    // The destructor calls Closing again after a normal close, so the run has to accept being told
    // twice.
    run_.Closing();
    event->accept();
}

}  // namespace kovra::updater

/*
 * Lets the user open and close the data client's connection, change its address and port, and
 * maintain a list of known servers. The status dialog keeps no connection state of its own: each
 * refresh asks the client again. It opens the settings dialog only while the client is inactive,
 * and that dialog passes records of its list to the single-server dialog for editing. What is
 * entered in the settings dialog reaches the client and the files only when done receives
 * Accepted.
 */
#include "app/connection_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "dataclient/tcd.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "uikit/colour_apply.h"
#include "uikit/data_client_bridge.h"
#include "uikit/design_pixels.h"
#include "uikit/form_geometry.h"
#include "uikit/grade_vt.h"
#include "uikit/grid_buttons.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// A TCP port: up to 65535 (0 in the client's properties asks for the
// default port).
constexpr int kHighestPort = 65535;

// Digits only, never above the highest port (a plain integer validator lets
// a number above its top be typed).
class PortValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Empty text is Intermediate, so the field can be cleared while typing even though QLineEdit
    // does not count it as acceptable input. Invalid makes the line edit refuse the keystroke:
    // after 6553, a 5 gives 65535 and is taken, while a 6 gives 65536 and is refused.
    State validate(QString& input, int&) const override {
        if (input.isEmpty()) return Intermediate;
        for (const QChar c : input) {
            if (c < u'0' || c > u'9') return Invalid;
        }
        return input.toInt() <= kHighestPort ? Acceptable : Invalid;
    }
};

QLineEdit* PortField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    // Five digits are enough for 65535 and keep the validator's toInt from overflowing. On
    // overflow toInt returns 0, which would pass as a port within the range.
    field->setMaxLength(5);
    // setValidator does not take ownership, so the field is made the validator's parent and
    // deletes it.
    field->setValidator(new PortValidator(field));
    return field;
}

QLineEdit* TextEdit(int maxLength, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setMaxLength(maxLength);
    return field;
}

// Trimming here means that text made only of spaces counts as blank in the checks, and that outer
// spaces are not stored.
std::string FieldText(const QLineEdit* field) {
    return Trim(FromQString(field->text()));
}

}  // namespace

// ---- TCDForm ---------------------------------------------------------------

TCDForm::TCDForm(DataClientBridge& bridge, QWidget* parent) : QDialog(parent), bridge_(bridge) {
    setObjectName("CDForm");
    setWindowTitle(ToQString("Conex\xE3o ao Servidor de Dados"));
    auto* layout = new QVBoxLayout(this);
    status_ = new QPlainTextEdit(this);
    status_->setObjectName("Status");
    status_->setAccessibleName(ToQString("Situa\xE7\xE3o da Conex\xE3o"));
    status_->setReadOnly(true);
    status_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    activate_ = new QPushButton(this);
    activate_->setObjectName("Ativar");
    properties_ = new QPushButton("Propriedades", this);
    properties_->setObjectName("Propriedades");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(activate_);
    buttons->addWidget(properties_);
    layout->addWidget(status_, 1);
    layout->addLayout(buttons);
    connect(activate_, &QPushButton::clicked, this, &TCDForm::Toggle);
    connect(properties_, &QPushButton::clicked, this, &TCDForm::ShowProperties);
    // Both signals lead to Refresh, so the dialog also follows connection changes that did not
    // come from its own button.
    connect(&bridge_, &DataClientBridge::StatusChanged, this, &TCDForm::Refresh);
    connect(&bridge_, &DataClientBridge::Disconnected, this, &TCDForm::Refresh);
    resize(DesignPixels(420, this), DesignPixels(260, this));
    RememberFormGeometry(*this);
    Refresh();
}

void TCDForm::Refresh() {
    TCD& client = bridge_.Client();
    std::vector<std::string> lines;
    client.StatusLines(lines);
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    status_->setPlainText(ToQString(text));
    const bool active = client.IsActive();
    // The label names what the next click will do and has to agree with the test in Toggle.
    // Properties are disabled while connected, and ShowProperties tests the same condition again
    // for itself.
    activate_->setText(active ? "Desativar" : "Ativar");
    properties_->setEnabled(!active);
}

void TCDForm::Toggle() {
    TCD& client = bridge_.Client();
    if (client.IsActive()) {
        client.Deactivate();
    } else {
        client.Activate();
    }
    // The outcome of the call above is not looked at; Refresh asks the client, so the button shows
    // the state actually reached.
    Refresh();
}

void TCDForm::ShowProperties() {
    if (bridge_.Client().IsActive()) return;
    TCDPropriedadesForm form(bridge_.Client(), this);
    ApplyPadraoCor(&form, true, 0, nullptr, 1);
    form.exec();
    // exec returns only after the dialog has ended, and by then its done has saved or reloaded the
    // client's settings, so the status lines are read afresh.
    Refresh();
}

// ---- TCDServidorForm ---------------------------------------------------------

TCDServidorForm::TCDServidorForm(tRegCDServidor& server, QWidget* parent)
    : QDialog(parent), server_(server) {
    // server_ refers to the caller's record, which has to outlive this dialog. The fields are
    // filled from it here, and only accept writes back to it.
    setObjectName("CDServidorForm");
    setWindowTitle("Dados do Servidor");
    auto* form = new QFormLayout(this);
    description_ = TextEdit(100, this);
    description_->setObjectName("Descricao");
    address_ = TextEdit(255, this);
    address_->setObjectName("Servidor");
    port_ = PortField(this);
    port_->setObjectName("Porta");
    description_->setText(ToQString(server.Description));
    address_->setText(ToQString(server.Address));
    port_->setText(QString::number(server.Port));
    form->addRow(ToQString("Descri\xE7\xE3o"), description_);
    form->addRow("Servidor", address_);
    form->addRow("Porta", port_);
    auto* ok = new QPushButton("&Ok", this);
    ok->setObjectName("Ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancelar", this);
    cancel->setObjectName("Cancelar");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &TCDServidorForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TCDServidorForm::reject);
    RememberFormGeometry(*this);
}

// Both checks run before anything is shown, so a user who left both fields blank sees the two
// messages together. After a complaint the dialog stays open and the record is untouched, because
// the assignments come after the return. Only description and address are required; a missing port
// raises no message.
void TCDServidorForm::accept() {
    std::string messages;
    if (IsBlank(FieldText(description_)))
        messages += "Descri\xE7\xE3o do servidor n\xE3o informada.\r";
    if (IsBlank(FieldText(address_))) messages += "Endere\xE7o do servidor n\xE3o informado.\r";
    if (!messages.empty()) {
        ShowError(messages);
        return;
    }
    server_.Description = FieldText(description_);
    server_.Address = FieldText(address_);
    server_.Port = IntFromText(FieldText(port_));
    QDialog::accept();
}

// ---- TCDPropriedadesForm -------------------------------------------------------

TCDPropriedadesForm::TCDPropriedadesForm(TCD& client, QWidget* parent)
    : QDialog(parent), client_(client) {
    setObjectName("CDPropriedadesForm");
    setWindowTitle("Cliente de Dados : Propriedades");
    // The settings are read again before the fields are filled, so the dialog starts from what is
    // saved.
    client_.LoadSettings();
    servers_.LoadServers(client_.WorkingFolder());
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    address_ = TextEdit(255, this);
    address_->setObjectName("Servidor");
    address_->setText(ToQString(client_.Address()));
    port_ = PortField(this);
    port_->setObjectName("Porta");
    port_->setText(QString::number(client_.Port()));
    fields->addRow("Servidor", address_);
    fields->addRow("Porta", port_);
    layout->addLayout(fields);
    bar_ = new tGradeVirtualOp(this);
    grid_ = new TGradeVT(this);
    grid_->setObjectName("Servidores");
    grid_->setAccessibleName("Servidores");
    grid_->SetColumns({{1, ToQString("Descri\xE7\xE3o"), 300},
                       {2, ToQString("Endere\xE7o"), 200},
                       {3, "Porta", 90, Qt::AlignRight | Qt::AlignVCenter}});
    // The bound records are tRegCDServidor objects themselves, so a cast is enough to read them.
    // The values follow the column order: description, address, port.
    grid_->OnItemProperties = [](void* record, tGradeItem& item) {
        const auto* server = static_cast<const tRegCDServidor*>(record);
        item.Caption = server->Description;
        item.SubItems = {server->Address, std::to_string(server->Port)};
    };
    grid_->ColumnClicks = false;
    grid_->Ordenado = true;
    // A new record gets the default port before the dialog opens, so the user sees it already
    // filled in. The ok flag tells the grid whether the dialog was accepted.
    grid_->OnIncluirInicio = [this](void* record, bool& ok) {
        auto* server = static_cast<tRegCDServidor*>(record);
        server->Port = TCD::kDefaultPort;
        ok = EditServer(*server);
    };
    grid_->OnAlterar = [this](void* record, bool& ok) {
        ok = EditServer(*static_cast<tRegCDServidor*>(record));
    };
    grid_->OnDeletar = [](void*, bool& ok) { ok = AskWithCare('C', "Deletar ?", true); };
    grid_->OnDblClick = [this](int) { SelectServer(); };
    grid_->Bind(servers_);
    bar_->SetGradeVT(grid_);
    bar_->SetBotoesVisiveis(tGradeVirtualOp::kTodos);
    auto* select = new QPushButton("Selecionar", this);
    select->setObjectName("Selecionar");
    connect(select, &QPushButton::clicked, this, &TCDPropriedadesForm::SelectServer);
    auto* row = new QHBoxLayout;
    row->addWidget(bar_);
    row->addStretch(1);
    row->addWidget(select);
    layout->addLayout(row);
    layout->addWidget(grid_, 1);
    setFixedSize(DesignPixels(640, this), DesignPixels(400, this));
    RememberFormGeometry(*this);
}

// The dialog writes into a copy, and the list's record is replaced only after Accepted. A
// cancelled edit therefore returns false and leaves the record as it was, which both grid
// callbacks rely on when they pass the result on.
bool TCDPropriedadesForm::EditServer(tRegCDServidor& server) {
    tRegCDServidor edited = server;
    TCDServidorForm form(edited, this);
    ApplyPadraoCor(&form, true, 0, nullptr, 1);
    if (form.exec() != QDialog::Accepted) return false;
    server = edited;
    return true;
}

// Copies the selected row into the two fields and nothing more: the client keeps its address and
// port until the dialog is accepted. With no row selected the fields stay as they are. A double
// click on a row and the button both come here.
void TCDPropriedadesForm::SelectServer() {
    const auto* server = static_cast<const tRegCDServidor*>(grid_->SelectedRecord());
    if (server == nullptr) return;
    address_->setText(ToQString(server->Address));
    port_->setText(QString::number(server->Port));
}

// QDialog's accept and reject both go through done, so this one override settles either way of
// leaving the dialog.
void TCDPropriedadesForm::done(int result) {
    if (result == QDialog::Accepted) {
        std::string address = FieldText(address_);
        int port = IntFromText(FieldText(port_));
        // Blank or zero entries become the client's defaults before anything is set: an empty
        // address with port "0" is saved as kDefaultAddress and kDefaultPort.
        if (IsBlank(address)) address = std::string(TCD::kDefaultAddress);
        if (port == 0) port = TCD::kDefaultPort;
        client_.SetAddress(address);
        client_.SetPort(port);
        client_.SaveSettings();
        // Changes to the list live in servers_, a member of this dialog, until this call; leaving
        // without Accepted drops them.
        servers_.SaveServers(client_.WorkingFolder());
    } else {
        client_.LoadSettings();
    }
    // Called last because it hides the dialog and sets the result that ends exec; the caller then
    // finds the client's settings already settled.
    QDialog::done(result);
}

}  // namespace kovra

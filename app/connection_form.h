#pragma once
// The data client's dialogs:
// - TCDForm "Conexão ao Servidor de Dados": the client's status lines, "Ativar"
//   ("Desativar" while connected) and "Propriedades" (only while not
//   connected), refreshed whenever the connection opens or closes;
// - TCDPropriedadesForm "Cliente de Dados : Propriedades": address and port,
//   and the list of known servers (include, alter, delete, select); OK saves
//   both files, anything else reads the settings again;
// - TCDServidorForm "Dados do Servidor": one server of the list.
//
// Thread rules: the UI thread.

#include <QDialog>

#include "dataclient/server_list.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kovra {

class DataClientBridge;
class TCD;
class TGradeVT;
class tGradeVirtualOp;

class TCDForm : public QDialog {
    Q_OBJECT

  public:
    explicit TCDForm(DataClientBridge& bridge, QWidget* parent = nullptr);
    void Refresh();
    QPushButton* ActivateButton() const { return activate_; }
    QPushButton* PropertiesButton() const { return properties_; }

  private:
    void Toggle();
    void ShowProperties();

    DataClientBridge& bridge_;
    QPlainTextEdit* status_;
    QPushButton* activate_;
    QPushButton* properties_;
};

class TCDServidorForm : public QDialog {
    Q_OBJECT

  public:
    TCDServidorForm(tRegCDServidor& server, QWidget* parent = nullptr);
    void accept() override;

  private:
    tRegCDServidor& server_;
    QLineEdit* description_;
    QLineEdit* address_;
    QLineEdit* port_;
};

class TCDPropriedadesForm : public QDialog {
    Q_OBJECT

  public:
    explicit TCDPropriedadesForm(TCD& client, QWidget* parent = nullptr);
    void done(int result) override;
    TGradeVT* Grid() const { return grid_; }
    tMovListaCDServidores& Servers() { return servers_; }
    void SelectServer();

  private:
    bool EditServer(tRegCDServidor& server);

    TCD& client_;
    tMovListaCDServidores servers_;
    QLineEdit* address_;
    QLineEdit* port_;
    TGradeVT* grid_;
    tGradeVirtualOp* bar_;
};

}  // namespace kovra

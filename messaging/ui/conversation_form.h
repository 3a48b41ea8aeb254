#pragma once
// tKovraConversaForm: the conversation window, opened modally from a section
// list: the header with the subject (also the caption) and the company, and
// the message manager under it. On its first showing it goes to the last
// page and, when asked, to one message. Keys: Escape closes; "A" attaches
// files, "C" the file-store key, "I" and Insert write a message (each only
// while its button shows); Enter and Space search; with Ctrl, Page Up/Home
// and Page Down/End go to the first and last page, Up and Down to the
// previous and next; without Ctrl they scroll the page. Files dropped on the
// window, and an image pasted with Ctrl+V, go to the attachment dialog
// (where posting is allowed).

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "messaging/kovra_conversa.h"

class QLabel;

namespace kovra {

class SectionManager;
class tGerenteBlocoRegKovraMensagemIndividualFrame;
class tKovraGerenteConversa;
class tKovraMensagemIndividual;
struct SectionWindowContext;

// What the file store adds to the window; the program fills it.
struct ConversationWindowHooks {
    // "Anexar Chave de Consulta da Biblioteca de Arquivos": fills the key
    // message; false cancels. Empty: the option is not available.
    std::function<bool(tKovraGerenteConversa&, tKovraMensagemIndividual&)> EditKeyMessage;
    // A message's file link was clicked.
    std::function<void(tKovraGerenteConversa&, const std::string& link)> OpenFileLink;
};

class tKovraConversaForm : public QDialog {
    Q_OBJECT
  public:
    tKovraConversaForm(SectionWindowContext& context, tKovraGerenteConversa& conversation,
                       int32_t message, const ConversationWindowHooks& hooks, QWidget* parent);

    tGerenteBlocoRegKovraMensagemIndividualFrame* Manager() const { return manager_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FillHeader();
    void PlaceHeader();
    bool ScrollKey(int key);
    void PasteImage();

    tKovraGerenteConversa& conversation_;
    int32_t message_;
    QWidget* header_;
    QLabel* subjectHeading_;
    QLabel* subject_;
    QLabel* companyHeading_;
    QLabel* company_;
    tGerenteBlocoRegKovraMensagemIndividualFrame* manager_;
    bool activated_ = false;
};

// Opens the window on a row of a list: the conversation manager opens the
// conversation and, only then, the window shows modally; its tables close
// with it.
void OpenConversationWindow(SectionWindowContext& context, SectionManager& list,
                            const tRegKovraConversa& row, int32_t message,
                            const ConversationWindowHooks& hooks, QWidget* parent);
// The window open now (null when none) and the list it was opened from.
tKovraConversaForm* OpenConversationForm();
// Puts the window into the context: "&Mensagens" opens it, the section
// refresh refreshes it.
void InstallConversationWindow(SectionWindowContext& context,
                               const ConversationWindowHooks& hooks = {});

}  // namespace kovra

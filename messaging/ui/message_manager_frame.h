#pragma once
// tGerenteBlocoRegKovraMensagemIndividualFrame: the message manager of the
// conversation window: the page of messages (30 at most, moved by 10), the
// posting buttons on the left ("Nova mensagem", "Anexar Arquivos", "Anexar
// Chave de Consulta da Biblioteca de Arquivos", "Procurar"), the paging
// buttons on the right, the new-messages strip on top and the message count
// with the users line at the bottom.
//
// Paging, refresh and go-to never overlap: a busy flag turns away whatever
// arrives while one runs (the section refresh keeps ticking). Go-to and
// reply requests are posted and run after the click that asked for them, so
// a row never rebuilds the page it belongs to while it handles the click.
//
// Widgets by object name: "newMessage", "attachFiles", "attachKey",
// "search", "firstPage", "previous", "next", "lastPage", "newMessages",
// "messageCount", "usersLine"; the current page is "messageFrame".

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "messaging/message_pager.h"
#include "messaging/ui/message_row.h"
#include "messaging/ui/page_button.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace kovra {

class tBlocoRegKovraMensagemIndividualFrame;
class tKovraGerenteConversa;

class tGerenteBlocoRegKovraMensagemIndividualFrame : public QWidget {
    Q_OBJECT
  public:
    enum class Go { kFirst, kLast, kPrevious, kNext };
    enum class PostKind { kText, kAttachments, kKey };

    // page: the users table, the client and the callbacks; the rest is
    // taken from the conversation.
    tGerenteBlocoRegKovraMensagemIndividualFrame(tKovraGerenteConversa& conversation,
                                                 const MessagePage& page, QWidget* parent);

    void GoPage(Go kind, bool reload);
    void Refresh(bool followEnd);
    // The section refresh: new messages without following the end, then the
    // messages of others on screen are noted as seen.
    void RefreshOpenConversation();
    // Posts a message; given files go to the attachment dialog directly.
    void Post(PostKind kind, int32_t replyTo = 0, const QStringList& files = {});
    // Posted: runs after the current event.
    void GoToMessage(int32_t number);
    void ReplyToMessage(int32_t number);
    void FindNewMessage();
    void Search();

    bool Busy() const { return busy_; }
    const MessagePager& Pager() const { return pager_; }
    tBlocoRegKovraMensagemIndividualFrame* Frame() const;
    bool MayPost() const;

    // The file-store key message (Anexar Chave...): fills the message; false
    // cancels. Empty: "Opção não disponível.".
    std::function<bool(tKovraMensagemIndividual&)> EditKeyMessage;
    // A message's file link was clicked.
    std::function<void(const std::string& link)> OpenFileLink;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class BusyScope;
    QToolButton* NewSideButton(const char* name, const char* picture, const QString& hint);
    QPushButton* NewPageButton(const char* name, const char* picture, int height,
                               std::optional<PageButton::Picture> stacked = std::nullopt);
    void LayOutPage();
    void Apply(const MessagePager::Move& move, bool highlight);
    void UpdateCaptions();
    void UpdateNewMessages();
    void GoToIndex(int32_t index);
    void PlaceColumns();
    MessagePage PageNow() const;

    tKovraGerenteConversa& conversation_;
    MessagePage page_;
    MessagePager pager_;
    QPointer<tBlocoRegKovraMensagemIndividualFrame> frame_;
    QWidget* left_;
    QWidget* right_;
    QWidget* middle_;
    QPushButton* newMessages_;
    QLabel* count_;
    QLabel* usersPicture_;
    QLabel* users_;
    QToolButton* newMessage_;
    QToolButton* attachFiles_;
    QToolButton* attachKey_;
    QToolButton* search_;
    QPushButton* first_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* last_;
    std::string lastSearch_;
    bool busy_ = false;
    bool refreshed_ = false;
};

}  // namespace kovra

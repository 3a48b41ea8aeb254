#include "messaging/ui/message_manager_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/counted_words.h"
#include "foundation/message_port.h"
#include "messaging/conversation_texts.h"
#include "messaging/kovra_gerente_conversa.h"
#include "messaging/ui/attachment_dialog.h"
#include "messaging/ui/message_dialog.h"
#include "messaging/ui/message_frame.h"
#include "messaging/ui/simple_search.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

class tGerenteBlocoRegKovraMensagemIndividualFrame::BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

namespace {

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

tGerenteBlocoRegKovraMensagemIndividualFrame::tGerenteBlocoRegKovraMensagemIndividualFrame(
    tKovraGerenteConversa& conversation, const MessagePage& page, QWidget* parent)
    : QWidget(parent), conversation_(conversation), page_(page) {
    setObjectName("messageManager");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    newMessages_ = new QPushButton(this);
    newMessages_->setObjectName("newMessages");
    // Good news, above the messages in a room of its own.
    newMessages_->setMinimumHeight(21);
    newMessages_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    newMessages_->setFont(Bold(newMessages_->font()));
    newMessages_->setIcon(PictureByName("BLUE_INFO3232", 16));
    newMessages_->setToolTip("Clique para localizar nova mensagem");
    newMessages_->setFlat(true);
    newMessages_->hide();
    connect(newMessages_, &QPushButton::clicked, this, [this] { FindNewMessage(); });
    layout->addWidget(newMessages_);

    auto* centre = new QHBoxLayout;
    centre->setSpacing(0);
    left_ = new QWidget(this);
    left_->setFixedWidth(43);
    auto* leftColumn = new QVBoxLayout(left_);
    leftColumn->setContentsMargins(3, 5, 4, 0);
    leftColumn->setSpacing(2);
    newMessage_ = NewSideButton("newMessage", "BLUE_NOVAMENSAGEM", "Nova mensagem");
    attachFiles_ = NewSideButton("attachFiles", "BLUE_CLIP", "Anexar Arquivos");
    attachKey_ = NewSideButton("attachKey", "BLUE_CHAVE",
                               "Anexar Chave de Consulta da Biblioteca de Arquivos");
    search_ = NewSideButton("search", "BLUE_PROCURAR", "Procurar");
    for (QToolButton* button : {newMessage_, attachFiles_, attachKey_, search_})
        leftColumn->addWidget(button);
    leftColumn->addStretch();
    const bool posting = MayPost();
    newMessage_->setVisible(posting);
    attachFiles_->setVisible(posting);
    attachKey_->setVisible(posting);
    connect(newMessage_, &QToolButton::clicked, this, [this] { Post(PostKind::kText); });
    connect(attachFiles_, &QToolButton::clicked, this, [this] { Post(PostKind::kAttachments); });
    connect(attachKey_, &QToolButton::clicked, this, [this] { Post(PostKind::kKey); });
    connect(search_, &QToolButton::clicked, this, [this] { Search(); });

    middle_ = new QWidget(this);
    auto* middleLayout = new QVBoxLayout(middle_);
    middleLayout->setContentsMargins(0, 0, 0, 0);

    right_ = new QWidget(this);
    right_->setFixedWidth(43);
    auto* rightColumn = new QVBoxLayout(right_);
    rightColumn->setContentsMargins(4, 0, 5, 0);
    rightColumn->setSpacing(2);
    first_ = NewPageButton("firstPage", "BLUE_PRIMEIRA", 34);
    previous_ = NewPageButton("previous", "BLUE_ANTERIOR", 48, PageButton::Picture::kBelow);
    next_ = NewPageButton("next", "BLUE_PROXIMA", 48, PageButton::Picture::kAbove);
    last_ = NewPageButton("lastPage", "BLUE_ULTIMA", 34);
    first_->setAccessibleName(ToQString("Primeira P\xE1gina"));
    previous_->setAccessibleName(ToQString("P\xE1gina Anterior"));
    next_->setAccessibleName(ToQString("Pr\xF3xima P\xE1gina"));
    last_->setAccessibleName(ToQString("\xDAltima P\xE1gina"));
    rightColumn->addStretch();
    for (QPushButton* button : {first_, previous_, next_, last_})
        rightColumn->addWidget(button);
    rightColumn->addStretch();
    connect(first_, &QPushButton::clicked, this, [this] { GoPage(Go::kFirst, true); });
    connect(previous_, &QPushButton::clicked, this, [this] { GoPage(Go::kPrevious, true); });
    connect(next_, &QPushButton::clicked, this, [this] { GoPage(Go::kNext, true); });
    connect(last_, &QPushButton::clicked, this, [this] { GoPage(Go::kLast, true); });

    centre->addWidget(left_);
    centre->addWidget(middle_, 1);
    centre->addWidget(right_);
    layout->addLayout(centre, 1);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(35);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 0, 8, 0);
    auto* copy = new QLabel(bottom);
    copy->setPixmap(PictureByName("BLUE_DOCUMENTOCOPIAR", 16));
    count_ = new QLabel(bottom);
    count_->setObjectName("messageCount");
    count_->setFont(Bold(count_->font()));
    usersPicture_ = new QLabel(bottom);
    usersPicture_->setPixmap(PictureByName("BLUE_USUARIOS", 16));
    usersPicture_->hide();
    users_ = new QLabel(bottom);
    users_->setObjectName("usersLine");
    users_->hide();
    bottomLayout->addWidget(copy);
    bottomLayout->addWidget(count_);
    bottomLayout->addSpacing(16);
    bottomLayout->addWidget(usersPicture_);
    bottomLayout->addWidget(users_);
    bottomLayout->addStretch();
    layout->addWidget(bottom);
}

QToolButton* tGerenteBlocoRegKovraMensagemIndividualFrame::NewSideButton(const char* name,
                                                                         const char* picture,
                                                                         const QString& hint) {
    auto* button = new QToolButton(left_);
    button->setObjectName(name);
    button->setFixedSize(36, 36);
    button->setIconSize(QSize(24, 24));
    button->setIcon(PictureByName(picture, 24));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

// The previous and next buttons stack a bold caption and their picture.
QPushButton* tGerenteBlocoRegKovraMensagemIndividualFrame::NewPageButton(
    const char* name, const char* picture, int height, std::optional<PageButton::Picture> stacked) {
    QPushButton* button = stacked ? new PageButton(*stacked, right_) : new QPushButton(right_);
    button->setObjectName(name);
    button->setFixedSize(34, height);
    button->setIcon(PictureByName(picture, 16));
    if (stacked) button->setFont(Bold(button->font()));
    return button;
}

tBlocoRegKovraMensagemIndividualFrame* tGerenteBlocoRegKovraMensagemIndividualFrame::Frame() const {
    return frame_.data();
}

bool tGerenteBlocoRegKovraMensagemIndividualFrame::MayPost() const {
    return conversation_.MayPost();
}

MessagePage tGerenteBlocoRegKovraMensagemIndividualFrame::PageNow() const {
    MessagePage page = page_;
    page.Messages = &conversation_.Messages();
    page.Readings = &conversation_.Readings();
    page.Viewer = conversation_.User().User.Key;
    page.Archived = conversation_.ReadOnly();
    page.NoNew = conversation_.NoNew();
    page.SharedReadings = conversation_.SharedReading();
    page.Interactive = true;
    QPointer<tGerenteBlocoRegKovraMensagemIndividualFrame> self(
        const_cast<tGerenteBlocoRegKovraMensagemIndividualFrame*>(this));
    page.Reply = [self](int32_t number) {
        if (self) self->ReplyToMessage(number);
    };
    page.GoTo = [self](int32_t number) {
        if (self) self->GoToMessage(number);
    };
    // The download window is modal: it opens after the click, once the row
    // that was clicked may be rebuilt by a refresh.
    page.OpenFileLink = [self](int32_t index) {
        if (!self || !self->OpenFileLink) return;
        const tKovraMensagemIndividual* message = self->conversation_.Messages().Message(index);
        if (message == nullptr) return;
        QTimer::singleShot(0, self, [self, link = message->FileLink] {
            if (self && self->OpenFileLink) self->OpenFileLink(link);
        });
    };
    return page;
}

// A new frame is filled while hidden and shown whole; the old one goes after.
void tGerenteBlocoRegKovraMensagemIndividualFrame::LayOutPage() {
    auto* frame = new tBlocoRegKovraMensagemIndividualFrame(PageNow(), middle_);
    frame->hide();
    frame->resize(middle_->size());
    frame->LayOut(pager_.RenderedFirst(), pager_.RenderedLast());
    middle_->layout()->addWidget(frame);
    frame->show();
    if (frame_) {
        frame_->hide();
        frame_->deleteLater();
    }
    frame_ = frame;
    UpdateCaptions();
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::Apply(const MessagePager::Move& move,
                                                         bool highlight) {
    if (move.Relayout || !frame_) LayOutPage();
    if (move.ScrollTo >= 0 && frame_)
        frame_->ScrollToMessage(move.ScrollTo, move.AlignTop, highlight);
    UpdateCaptions();
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::GoPage(Go kind, bool reload) {
    if (busy_) return;
    BusyScope busy(busy_);
    bool changed = false;
    if (reload) changed = conversation_.RefreshChanges().Changed();
    UpdateNewMessages();
    pager_.Refresh(conversation_.Messages().Count(), false, false);
    MessagePager::Move move;
    switch (kind) {
        case Go::kFirst:
            move = pager_.FirstPage(changed);
            break;
        case Go::kLast:
            move = pager_.LastPage(changed, conversation_.Messages().Count());
            break;
        case Go::kPrevious:
            move = pager_.Previous(changed);
            break;
        case Go::kNext:
            move = pager_.Next(changed);
            break;
    }
    Apply(move, false);
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::Refresh(bool followEnd) {
    if (busy_ || conversation_.Messages().EntryNumber() == 0 ||
        conversation_.Readings().EntryNumber() == 0)
        return;
    BusyScope busy(busy_);
    const ConversationRefresh answer = conversation_.RefreshChanges();
    UpdateNewMessages();
    users_->setText(ToQString(conversation_.WorkstationsText()));
    users_->show();
    usersPicture_->show();
    refreshed_ = true;
    const MessagePager::Update update =
        pager_.Refresh(conversation_.Messages().Count(), answer.Changed(), followEnd);
    if (update == MessagePager::Update::kRelayout || !frame_)
        LayOutPage();
    else if (update == MessagePager::Update::kInPlace)
        frame_->Update(pager_.RenderedFirst(), pager_.RenderedLast());
    UpdateCaptions();
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::RefreshOpenConversation() {
    Refresh(false);
    if (busy_ || !frame_ || conversation_.ReadOnly() || conversation_.SharedReading()) return;
    frame_->MarkVisible(conversation_);
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::Post(PostKind kind, int32_t replyTo,
                                                        const QStringList& files) {
    if (!MayPost() || busy_) return;
    if (kind == PostKind::kKey && (!EditKeyMessage || conversation_.FileStore() == nullptr)) {
        ShowInformation("Op\xE7\xE3o n\xE3o dispon\xEDvel.");
        return;
    }
    const MessagePage page = PageNow();
    const int32_t number = conversation_.Post(
        [&](tKovraMensagemIndividual& message) {
            switch (kind) {
                case PostKind::kText:
                    return EditTextMessage(message, page, this);
                case PostKind::kAttachments:
                    return EditAttachmentMessage(message, this, files);
                case PostKind::kKey:
                    return EditKeyMessage(message);
            }
            return false;
        },
        replyTo);
    if (number <= 0) return;
    BusyScope busy(busy_);
    UpdateNewMessages();
    const MessagePager::Update update =
        pager_.Refresh(conversation_.Messages().Count(), true, true);
    if (update == MessagePager::Update::kRelayout || !frame_)
        LayOutPage();
    else
        frame_->Update(pager_.RenderedFirst(), pager_.RenderedLast());
    int32_t index = -1;
    if (conversation_.Messages().FindMessage(number, &index) != nullptr && frame_)
        frame_->ScrollToMessage(index, false, false);
    UpdateCaptions();
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::GoToMessage(int32_t number) {
    QTimer::singleShot(0, this, [this, number] {
        int32_t index = -1;
        if (conversation_.Messages().FindMessage(number, &index) != nullptr) GoToIndex(index);
    });
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::GoToIndex(int32_t index) {
    if (busy_) return;
    BusyScope busy(busy_);
    pager_.Refresh(conversation_.Messages().Count(), false, false);
    Apply(pager_.GoTo(index), true);
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::ReplyToMessage(int32_t number) {
    QTimer::singleShot(0, this, [this, number] { Post(PostKind::kText, number); });
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::FindNewMessage() {
    const int32_t index = conversation_.NextUnread();
    if (index >= 0) GoToIndex(index);
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::Search() {
    if (busy_) return;
    const int32_t number =
        RunSimpleSearch(conversation_.Messages(), page_.Users, lastSearch_, this);
    if (number > 0) GoToMessage(number);
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::UpdateNewMessages() {
    const QString caption = ToQString(conversation_.UnreadCaption());
    newMessages_->setText(caption);
    newMessages_->setVisible(!caption.isEmpty());
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::UpdateCaptions() {
    const int32_t count = conversation_.Messages().Count();
    previous_->setText(count > 0 ? QString::number(pager_.First() + 1) : QString());
    next_->setText(count > 0 ? QString::number(pager_.Last() + 1) : QString());
    count_->setText(count > 0 ? ToQString(CountText(count, "Mensagem")) : QString());
}

void tGerenteBlocoRegKovraMensagemIndividualFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
}

}  // namespace kovra

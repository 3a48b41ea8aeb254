#include "messaging/ui/message_row.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dataclient/tcd.h"
#include "filestore/ui/print01_form.h"
#include "foundation/date_time.h"
#include "foundation/emoji_table.h"
#include "foundation/id_tables.h"
#include "foundation/message_port.h"
#include "foundation/obj_padrao_cor.h"
#include "foundation/text_rules.h"
#include "messaging/conversation_texts.h"
#include "messaging/kovra_bloco_mensagens.h"
#include "messaging/kovra_usuarios.h"
#include "messaging/kovra_visualizacao_mensagens.h"
#include "messaging/message_rules.h"
#include "messaging/ui/file_hooks.h"
#include "uikit/colour_mapping.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

constexpr int kQuoteTextHeight = 48;

QColor IconColour() {
    return ToQColor(PadraoCor().Environment(2).Read(cor::Icon));
}

QLabel* NewLabel(const std::string& text, int pointsMore, bool bold, const char* name,
                 QWidget* parent) {
    auto* label = new QLabel(ToQString(text), parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + pointsMore);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

std::string DateLine(const tKovraMensagemIndividual& message, int32_t index, const char* join) {
    return DateText(false, message.When) + "  " + TimeText(false, message.When) + join +
           std::to_string(index + 1);
}

std::string AuthorLine(tBlocoRegKovraUsuarios* users, const std::string& key) {
    const std::string name = users != nullptr ? Trim(users->NameOfKey(Trim(key))) : "";
    return name + " - " + Trim(key);
}

QPixmap ExtensionPicture(const std::string& fileName) {
    const std::string extension = QFileInfo(ToQString(fileName)).suffix().toStdString();
    const tRegIDs* row = tIDsBlueFileExt::Instance().FindId(tIDsBlueFileExt::FileKindOf(extension));
    return PictureByName(row != nullptr ? row->ImageName : "BLUE_DOCUMENTONOVO", 16);
}

}  // namespace

QLabel* NewEmojiLabel(int32_t number, bool small, const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    const int size = small ? 16 : 32;
    label->setFixedHeight(small ? 22 : 44);
    label->setContentsMargins(0, small ? 4 : 8, 0, small ? 2 : 4);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const tRegIDs* row = tIDsBlueEmoji::Instance().FindId(number);
    if (row != nullptr) label->setPixmap(PictureByName(row->ImageName, size, IconColour()));
    label->setProperty("emoji", number);
    return label;
}

tKovraObjVisualPanelPrincipal::tKovraObjVisualPanelPrincipal(const MessagePage& page, int32_t index,
                                                             QWidget* parent)
    : tQvPanel(qvpnEst20Normal, parent), page_(page), index_(index) {
    const tKovraMensagemIndividual* message = page.Messages->Message(index);
    number_ = record_header::Id(page.Messages->At(index));
    own_ = message != nullptr && Trim(message->Author) == Trim(page.Viewer);
    if (message != nullptr) Build(*message);
    RefreshStatus();
}

void tKovraObjVisualPanelPrincipal::Build(const tKovraMensagemIndividual& message) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 10, 0, 0);
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    outer->addLayout(line);

    status_ = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(status_);
    statusLayout->setContentsMargins(0, 8, 0, 0);
    statusPicture_ = new QLabel(status_);
    statusPicture_->setObjectName("status");
    statusPicture_->setFixedSize(32, 32);
    statusLayout->addWidget(statusPicture_, 0, Qt::AlignHCenter);
    statusLayout->addStretch();

    box_ = new tQvPanel(own_ ? qvpnEst20Destaque : qvpnEst20Normal, this);
    box_->setObjectName("box");
    box_->SetEdge(qvpnEdgeSolid);
    auto* content = new QVBoxLayout(box_);
    content->setContentsMargins(10, 8, 10, 8);
    content->setSpacing(0);
    if (own_) line->addStretch();
    line->addWidget(status_, 0, Qt::AlignTop);
    line->addWidget(box_, 0, Qt::AlignTop);
    if (!own_) line->addStretch();

    if (!Trim(message.Author).empty())
        content->addWidget(
            NewLabel(AuthorLine(page_.Users, message.Author), 2, true, "author", box_));
    content->addWidget(NewLabel(DateLine(message, index_, "  -  "), 0, false, "date", box_));
    AddQuote(box_, message);
    if (message.LeadingIcon > 0) {
        QLabel* emoji = NewEmojiLabel(message.LeadingIcon, false, "leadingEmoji", box_);
        content->addWidget(emoji);
        if (!Trim(message.FileLink).empty() && page_.Interactive) {
            emoji->setCursor(Qt::PointingHandCursor);
            emoji->installEventFilter(this);
        }
    }
    AddAttachments(box_, message);
    if (!Trim(message.FileLink).empty()) {
        QLabel* link = NewLabel(message.FileLink, 2, true, "fileLink", box_);
        if (page_.Interactive) {
            link->setCursor(Qt::PointingHandCursor);
            link->installEventFilter(this);
        }
        content->addWidget(link);
    }
    const std::string text = Trim(message.Text);
    if (!text.empty()) {
        content->addSpacing(6);
        QLabel* memo = NewLabel(text, 2, false, "text", box_);
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        memo->setContentsMargins(0, 0, 0, 4);
        content->addWidget(memo);
    }
    if (message.TrailingIcon > 0)
        content->addWidget(NewEmojiLabel(message.TrailingIcon, false, "trailingEmoji", box_));
    if (page_.Interactive) AddOptions(box_);
}

tQvPanel* NewQuoteBox(const MessagePage& page, int32_t replyTo, QWidget* parent) {
    if (replyTo <= 0 || page.Messages == nullptr) return nullptr;
    int32_t quotedIndex = -1;
    const tKovraMensagemIndividual* quoted = page.Messages->FindMessage(replyTo, &quotedIndex);
    if (quoted == nullptr) return nullptr;
    auto* quote = new tQvPanel(qvpnEst20Normal, parent);
    quote->setObjectName("quote");
    quote->SetEdge(qvpnEdgeSolid);
    auto* layout = new QVBoxLayout(quote);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    layout->addWidget(
        NewLabel(AuthorLine(page.Users, quoted->Author), -2, true, "quoteAuthor", quote));
    layout->addWidget(
        NewLabel(DateLine(*quoted, quotedIndex, " - "), -2, false, "quoteDate", quote));
    if (quoted->LeadingIcon > 0)
        layout->addWidget(NewEmojiLabel(quoted->LeadingIcon, true, "quoteLeading", quote));
    if (!Trim(quoted->FileLink).empty())
        layout->addWidget(NewLabel(quoted->FileLink, -2, true, "quoteLink", quote));
    const std::string text = QuoteText(quoted->Text);
    if (!text.empty()) {
        QLabel* label = NewLabel(text, -2, false, "quoteText", quote);
        label->setMaximumHeight(kQuoteTextHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(label);
    }
    if (quoted->LeadingIcon <= 0 && quoted->TrailingIcon > 0)
        layout->addWidget(NewEmojiLabel(quoted->TrailingIcon, true, "quoteTrailing", quote));
    quote->setProperty("replyTo", replyTo);
    return quote;
}

void tKovraObjVisualPanelPrincipal::AddQuote(QWidget* box,
                                             const tKovraMensagemIndividual& message) {
    tQvPanel* quote = NewQuoteBox(page_, message.ReplyTo, box);
    if (quote == nullptr) return;
    if (page_.Interactive) {
        for (QWidget* child : quote->findChildren<QWidget*>()) {
            child->setCursor(Qt::PointingHandCursor);
            child->installEventFilter(this);
        }
    }
    static_cast<QVBoxLayout*>(box->layout())->addSpacing(10);
    box->layout()->addWidget(quote);
}

void tKovraObjVisualPanelPrincipal::AddAttachments(QWidget* box,
                                                   const tKovraMensagemIndividual& message) {
    const int32_t files = message.Attachments.Count();
    if (files == 0) return;
    auto* list = new QTreeWidget(box);
    list->setObjectName("attachments");
    list->setColumnCount(1);
    list->setHeaderLabels({"Arquivos"});
    list->header()->setSectionsClickable(false);
    list->setRootIsDecorated(false);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int32_t i = 0; i < files; ++i) {
        const tRegKovraAnexo entry = message.Attachments.Entry(i);
        auto* item = new QTreeWidgetItem(
            list, {ToQString(entry.FileName + "  (" + FileSizeText(entry.Size) + ")")});
        item->setIcon(0, ExtensionPicture(entry.FileName));
    }
    const int rowHeight = qRound(list->fontMetrics().height() * 1.3);
    list->setFixedHeight(rowHeight * std::min(files + 1, 10) + 10 + 8);
    if (page_.Interactive) {
        connect(list, &QTreeWidget::itemActivated, this, [this, list](QTreeWidgetItem* item) {
            DownloadAttachment(list->indexOfTopLevelItem(item));
        });
    }
    static_cast<QVBoxLayout*>(box->layout())->addSpacing(10);
    box->layout()->addWidget(list);
}

void tKovraObjVisualPanelPrincipal::AddOptions(QWidget* box) {
    auto* bar = new QWidget(box);
    bar->setFixedHeight(24);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);
    if (!page_.Archived && !page_.NoNew) {
        auto* reply = new QToolButton(bar);
        reply->setObjectName("reply");
        reply->setFixedSize(20, 20);
        reply->setIcon(PictureByName("BLUE_COMENTARIO", 16));
        reply->setToolTip("Responder");
        connect(reply, &QToolButton::clicked, this, [this] {
            if (page_.Reply) page_.Reply(number_);
        });
        layout->addWidget(reply);
    }
    readers_ = new QToolButton(bar);
    readers_->setObjectName("readers");
    readers_->setFixedSize(60, 20);
    readers_->setIcon(PictureByName("BLUE_USUARIOS", 16));
    readers_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(readers_, &QToolButton::clicked, this, [this] {
        const std::string text = ReadersText();
        if (!text.empty()) ShowInformation(text);
    });
    layout->addWidget(readers_);
    layout->addStretch();
    box->layout()->addWidget(bar);
}

std::string tKovraObjVisualPanelPrincipal::ReadersText() {
    if (page_.Readings == nullptr || page_.Users == nullptr) return {};
    tBlocoRegKovraVisualizacaoMensagens readers(&page_.Readings->Client());
    page_.Readings->ViewersOf(number_, readers);
    return readers.Count() == 0 ? std::string() : readers.ViewersText(*page_.Users);
}

void tKovraObjVisualPanelPrincipal::RefreshStatus() {
    if (page_.Readings == nullptr || statusPicture_ == nullptr) return;
    tBlocoRegKovraVisualizacaoMensagens readers(&page_.Readings->Client());
    page_.Readings->ViewersOf(number_, readers);
    const bool seenByViewer = page_.Readings->Find(number_, page_.Viewer) >= 0;
    const std::string picture =
        StatusPictureName(own_, page_.SharedReadings, seenByViewer, readers.Count() > 0);
    statusPicture_->setProperty("picture", QString::fromStdString(picture));
    statusPicture_->setPixmap(picture.empty() ? QPixmap()
                                              : PictureByName(picture, 32, IconColour()));
    if (readers_ != nullptr) {
        readers_->setText(readers.Count() > 0 ? QString::number(readers.Count()) : QString());
        readers_->setToolTip(readers.Count() > 0 && page_.Users != nullptr
                                 ? ToQString(readers.ViewersText(*page_.Users))
                                 : QString());
    }
}

void tKovraObjVisualPanelPrincipal::Fit(int l, int m) {
    if (status_ != nullptr) status_->setFixedWidth(l);
    if (box_ != nullptr) box_->setFixedWidth(m);
}

void tKovraObjVisualPanelPrincipal::Highlight(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    SetEstilo2020(on ? qvpnEst20Destaque : qvpnEst20Normal);
    setProperty("highlighted", on);
    setAutoFillBackground(on);
    QPalette palette = this->palette();
    if (on) palette.setColor(QPalette::Window, palette.color(QPalette::Highlight).lighter(170));
    setPalette(on ? palette : QPalette());
    update();
}

bool tKovraObjVisualPanelPrincipal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return tQvPanel::eventFilter(watched, event);
    const QString name = watched->objectName();
    if (name == "leadingEmoji" || name == "fileLink") {
        if (page_.OpenFileLink) page_.OpenFileLink(index_);
        return true;
    }
    const tKovraMensagemIndividual* message = page_.Messages->Message(index_);
    if (message != nullptr && message->ReplyTo > 0 && page_.GoTo) {
        page_.GoTo(message->ReplyTo);
        return true;
    }
    return tQvPanel::eventFilter(watched, event);
}

void tKovraObjVisualPanelPrincipal::DownloadAttachment(int row) {
    const tKovraMensagemIndividual* stored = page_.Messages->Message(index_);
    if (stored == nullptr || row < 0 || row >= stored->Attachments.Count() ||
        page_.Client == nullptr)
        return;
    tKovraMensagemIndividual message;
    message.CopyFrom(*stored);
    message.Attachments.ConversationKey = page_.Messages->ConversationKey();
    message.Attachments.MessageNumber = number_;
    message.Attachments.DataFolder = page_.Messages->DataFolder();
    std::string bytes;
    std::string error;
    if (!message.Attachments.Download(*page_.Client, row, &bytes, nullptr, error)) {
        ShowError("Download do Arquivo :\r\rErro n\xE3o esperado :\r\r" + error);
        return;
    }
    const QString path =
        FileHooks().ChooseSaveFile(window(), ToQString(message.Attachments.Entry(row).FileName));
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        ShowError("Erro gravando arquivo destino (" + FromQString(path) + ").");
        return;
    }
    file.close();
    OfferFileAction(std::filesystem::path(path.toStdString()), window(),
                    {FileHooks().OpenWithDesktop, FileHooks().ShowInFolder});
}

}  // namespace kovra

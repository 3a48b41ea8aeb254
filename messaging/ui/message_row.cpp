/*
 * Builds one message of a page as a row and answers the clicks on it. The constructor looks the
 * message up by its index, stacks its parts in the box through parts_ and then sets the status
 * picture; Fit later places the status column and the box for a given width. Clicks on the quote,
 * the file link and its emoji come in through the event filter and go out through the callbacks of
 * the shared page, while attachments are downloaded and written to disk here. One helper builds
 * the quote's parts for both the rows and the separate NewQuoteBox.
 */
#include "messaging/ui/message_row.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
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

// The text of a quote is cut at this height in pixels, so a long answered message cannot stretch
// the row that answers it.
constexpr int kQuoteTextHeight = 48;
constexpr int kTopSpace = 10;
constexpr int kStatusPicture = 32;
constexpr int kStatusPictureTop = 8;
// 8 + 32 = 40 pixels, the least height Fit allows a built row below its top space, so a short box
// never cuts the status picture.
constexpr int kStatusHeight = kStatusPictureTop + kStatusPicture;
// Inside the one-pixel edge: the box keeps 10 pixels at the sides and 8
// above and below its parts, the quote 6 and 2.
constexpr QMargins kBoxMargins(11, 9, 11, 9);
constexpr QMargins kQuoteMargins(7, 3, 7, 3);

QColor IconColour() {
    return PictureTint(PadraoCor().Environment(2));
}

// The size is relative to the parent's font: 2 on a 9-point font gives 11, -2 gives 7. A font set
// in pixels reports a point size of -1 and keeps its size.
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

// The index counts from 0 and the shown position from 1, so the message at index 4 ends in "5".
std::string DateLine(const tKovraMensagemIndividual& message, int32_t index, const char* join) {
    return DateText(false, message.When) + "  " + TimeText(false, message.When) + join +
           std::to_string(index + 1);
}

// Without a users table, or when the name comes back empty, the line still shows the key after the
// dash.
std::string AuthorLine(tBlocoRegKovraUsuarios* users, const std::string& key) {
    const std::string name = users != nullptr ? Trim(users->NameOfKey(Trim(key))) : "";
    return name + " - " + Trim(key);
}

// Only what follows the last dot decides the kind, so "a.tar.gz" is looked up as "gz". A kind
// without a row in the table gets the general document picture.
QPixmap ExtensionPicture(const std::string& fileName) {
    const std::string extension = QFileInfo(ToQString(fileName)).suffix().toStdString();
    const tRegIDs* row = tIDsBlueFileExt::Instance().FindId(tIDsBlueFileExt::FileKindOf(extension));
    return PictureByName(row != nullptr ? row->ImageName : "BLUE_DOCUMENTONOVO", 16);
}

}  // namespace

// The heights are the picture plus its margins: 8 + 32 + 4 = 44, or 4 + 16 + 2 = 22 when small. An
// unknown number keeps that height and only lacks the picture.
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

// The row keeps a reference to page, not a copy, so page must outlive it, and page.Messages may
// not be null. When no message is found at the index, nothing is built: RefreshStatus then returns
// at once and Fit answers the top space alone.
tKovraObjVisualPanelPrincipal::tKovraObjVisualPanelPrincipal(const MessagePage& page, int32_t index,
                                                             QWidget* parent)
    : tQvPanel(qvpnEst20Normal, parent), page_(page), index_(index) {
    const tKovraMensagemIndividual* message = page.Messages->Message(index);
    number_ = record_header::Id(page.Messages->At(index));
    // Both keys are trimmed, so padding around either of them does not turn an own message into
    // someone else's.
    own_ = message != nullptr && Trim(message->Author) == Trim(page.Viewer);
    if (message != nullptr) Build(*message);
    RefreshStatus();
}

// The order of the Add calls is the order of the parts in the box, so a new part belongs at its
// place in this sequence. Parts without content are left out rather than added empty.
void tKovraObjVisualPanelPrincipal::Build(const tKovraMensagemIndividual& message) {
    statusPicture_ = new QLabel(this);
    statusPicture_->setObjectName("status");
    statusPicture_->setFixedSize(kStatusPicture, kStatusPicture);

    box_ = new tQvPanel(own_ ? qvpnEst20Destaque : qvpnEst20Normal, this);
    box_->setObjectName("box");
    box_->SetEdge(qvpnEdgeSolid);

    if (!Trim(message.Author).empty())
        parts_.Add(NewLabel(AuthorLine(page_.Users, message.Author), 2, true, "author", box_));
    parts_.Add(NewLabel(DateLine(message, index_, "  -  "), 0, false, "date", box_));
    AddQuote(box_, message);
    if (message.LeadingIcon > 0) {
        QLabel* emoji = NewEmojiLabel(message.LeadingIcon, false, "leadingEmoji", box_);
        parts_.Add(emoji);
        // The emoji opens the file link just as the link text does, so it becomes clickable only
        // when the message has a link and the page is interactive.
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
        parts_.Add(link);
    }
    const std::string text = Trim(message.Text);
    if (!text.empty()) {
        memo_ = NewLabel(text, 2, false, "text", box_);
        memo_->setContentsMargins(0, 0, 0, 4);
        // Installed on pages that are not interactive too, because this filter is what makes the
        // text selectable when the pointer enters.
        memo_->installEventFilter(this);
        parts_.Add(memo_, 6);
    }
    if (message.TrailingIcon > 0)
        parts_.Add(NewEmojiLabel(message.TrailingIcon, false, "trailingEmoji", box_));
    if (page_.Interactive) AddOptions(box_);
}

namespace {

// The quote's panel and its parts from the top; null when the answered
// message is not in the block.
struct QuoteParts {
    tQvPanel* Panel = nullptr;
    std::vector<QWidget*> Parts;
};

// Creates the panel and its parts but does not position them; that is left to the caller, AddQuote
// with a PartStack and NewQuoteBox with a Qt layout.
QuoteParts BuildQuote(const MessagePage& page, int32_t replyTo, QWidget* parent) {
    QuoteParts quote;
    if (replyTo <= 0 || page.Messages == nullptr) return quote;
    int32_t quotedIndex = -1;
    // Also yields the answered message's index, from which the quote's date line shows that
    // message's position instead of the position of the answer.
    const tKovraMensagemIndividual* quoted = page.Messages->FindMessage(replyTo, &quotedIndex);
    if (quoted == nullptr) return quote;
    auto* panel = new tQvPanel(qvpnEst20Normal, parent);
    panel->setObjectName("quote");
    panel->SetEdge(qvpnEdgeSolid);
    panel->setProperty("replyTo", replyTo);
    quote.Panel = panel;
    quote.Parts.push_back(
        NewLabel(AuthorLine(page.Users, quoted->Author), -2, true, "quoteAuthor", panel));
    quote.Parts.push_back(
        NewLabel(DateLine(*quoted, quotedIndex, " - "), -2, false, "quoteDate", panel));
    if (quoted->LeadingIcon > 0)
        quote.Parts.push_back(NewEmojiLabel(quoted->LeadingIcon, true, "quoteLeading", panel));
    if (!Trim(quoted->FileLink).empty())
        quote.Parts.push_back(NewLabel(quoted->FileLink, -2, true, "quoteLink", panel));
    const std::string text = QuoteText(quoted->Text);
    if (!text.empty()) {
        QLabel* label = NewLabel(text, -2, false, "quoteText", panel);
        label->setMaximumHeight(kQuoteTextHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        quote.Parts.push_back(label);
    }
    // The trailing emoji stands in only when there is no leading one, so a quote shows one emoji
    // at most.
    if (quoted->LeadingIcon <= 0 && quoted->TrailingIcon > 0)
        quote.Parts.push_back(NewEmojiLabel(quoted->TrailingIcon, true, "quoteTrailing", panel));
    return quote;
}

}  // namespace

tQvPanel* NewQuoteBox(const MessagePage& page, int32_t replyTo, QWidget* parent) {
    const QuoteParts quote = BuildQuote(page, replyTo, parent);
    if (quote.Panel == nullptr) return nullptr;
    auto* layout = new QVBoxLayout(quote.Panel);
    // Takes the edge's pixel off the shared margins, 7 to 6 at the sides and 3 to 2 above and
    // below.
    layout->setContentsMargins(kQuoteMargins.left() - 1, kQuoteMargins.top() - 1,
                               kQuoteMargins.right() - 1, kQuoteMargins.bottom() - 1);
    layout->setSpacing(0);
    for (QWidget* part : quote.Parts)
        layout->addWidget(part);
    return quote.Panel;
}

void tKovraObjVisualPanelPrincipal::AddQuote(QWidget* box,
                                             const tKovraMensagemIndividual& message) {
    const QuoteParts quote = BuildQuote(page_, message.ReplyTo, box);
    if (quote.Panel == nullptr) return;
    PartStack& inner = parts_.AddPanel(quote.Panel, kQuoteMargins, 10);
    // The filter goes on each part and not on the panel, so a click counts when it lands on a
    // part. The names of these parts differ from "leadingEmoji" and "fileLink", which is how
    // eventFilter tells a quote click from a link click.
    for (QWidget* part : quote.Parts) {
        inner.Add(part);
        if (page_.Interactive) {
            part->setCursor(Qt::PointingHandCursor);
            part->installEventFilter(this);
        }
    }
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
    // Items are added in the order of the entries, and the download uses an item's position as the
    // attachment's number. Sorting the list would make a row fetch another file.
    for (int32_t i = 0; i < files; ++i) {
        const tRegKovraAnexo entry = message.Attachments.Entry(i);
        auto* item = new QTreeWidgetItem(
            list, {ToQString(entry.FileName + "  (" + FileSizeText(entry.Size) + ")")});
        item->setIcon(0, ExtensionPicture(entry.FileName));
    }
    const int rowHeight = qRound(list->fontMetrics().height() * 1.3);
    // One line more than the files, for the header, and 10 lines at most; beyond that the list
    // scrolls. With a font height of 15 a line is 20 pixels, so 3 files give 20 * 4 + 18 = 98.
    list->setFixedHeight(rowHeight * std::min(files + 1, 10) + 10 + 8);
    if (page_.Interactive) {
        connect(list, &QTreeWidget::itemActivated, this, [this, list](QTreeWidgetItem* item) {
            DownloadAttachment(list->indexOfTopLevelItem(item));
        });
    }
    parts_.Add(list, 10);
}

void tKovraObjVisualPanelPrincipal::AddOptions(QWidget* box) {
    auto* bar = new QWidget(box);
    bar->setFixedHeight(24);
    int left = 0;
    // Without the reply button the readers button moves to the left edge; with it, it starts at
    // 28.
    if (!page_.Archived && !page_.NoNew) {
        auto* reply = new QToolButton(bar);
        reply->setObjectName("reply");
        reply->setGeometry(left, 0, 24, 24);
        reply->setAutoRaise(true);
        reply->setIconSize(QSize(16, 16));
        reply->setIcon(PictureByName("BLUE_COMENTARIO", 16, IconColour()));
        reply->setToolTip("Responder");
        reply->setAccessibleName("Responder");
        connect(reply, &QToolButton::clicked, this, [this] {
            if (page_.Reply) page_.Reply(number_);
        });
        left += 24 + 4;
    }
    readers_ = new QToolButton(bar);
    readers_->setObjectName("readers");
    readers_->setGeometry(left, 2, 60, 20);
    readers_->setIconSize(QSize(16, 16));
    readers_->setIcon(PictureByName("BLUE_USUARIOS", 16, IconColour()));
    // The literal is split because "e" is a hexadecimal digit: written in one piece, the escape
    // before it would take it in as well.
    readers_->setAccessibleName(
        ToQString("Visualiza\xE7\xF5"
                  "es"));
    readers_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text is put together at the click, so it follows the readings of that moment and not
    // those of the last RefreshStatus.
    connect(readers_, &QToolButton::clicked, this, [this] {
        const std::string text = ReadersText();
        if (!text.empty()) ShowInformation(text);
    });
    parts_.Add(bar);
}

// Collects the readers of this message in a temporary block. The answer is empty when nobody has
// read it or a table is absent, and the click then shows nothing.
std::string tKovraObjVisualPanelPrincipal::ReadersText() {
    if (page_.Readings == nullptr || page_.Users == nullptr) return {};
    tBlocoRegKovraVisualizacaoMensagens readers(&page_.Readings->Client());
    page_.Readings->ViewersOf(number_, readers);
    return readers.Count() == 0 ? std::string() : readers.ViewersText(*page_.Users);
}

// Needs the widgets made by Build, so the constructor calls it last. The readers button exists
// only on interactive pages and is checked apart from the status picture.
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

// The status column stands left of the box on both sides. With l 48, m 400 and width 600, an own
// message has its column at 152 and its box from 200 to the right edge; another's has them at 0
// and 48.
int tKovraObjVisualPanelPrincipal::Fit(int l, int m, int width) {
    if (box_ == nullptr) return kTopSpace;
    const int statusLeft = own_ ? width - l - m : 0;
    statusPicture_->move(statusLeft + (l - kStatusPicture) / 2, kTopSpace + kStatusPictureTop);
    // Measuring the parts is the costly step, so it is skipped while m stays the same. A change of
    // content or font at the same m needs ForgetMeasures first, or the old height remains.
    if (m != fittedM_) {
        boxHeight_ = parts_.Place(kBoxMargins.left(), kBoxMargins.top(),
                                  std::max(0, m - kBoxMargins.left() - kBoxMargins.right())) +
                     kBoxMargins.top() + kBoxMargins.bottom();
        fittedM_ = m;
    }
    box_->setGeometry(statusLeft + l, kTopSpace, m, boxHeight_);
    return kTopSpace + std::max(kStatusHeight, boxHeight_);
}

void tKovraObjVisualPanelPrincipal::ForgetMeasures() {
    parts_.Forget();
    // No real box width is -1, so the next Fit is bound to measure.
    fittedM_ = -1;
}

void tKovraObjVisualPanelPrincipal::Highlight(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    SetEstilo2020(on ? qvpnEst20Destaque : qvpnEst20Normal);
    setProperty("highlighted", on);
    setAutoFillBackground(on);
    QPalette palette = this->palette();
    if (on) palette.setColor(QPalette::Window, palette.color(QPalette::Highlight).lighter(170));
    // An empty palette drops the row's own colours, and it inherits its parent's again.
    setPalette(on ? palette : QPalette());
    update();
}

// A selectable label lays its text out as a document, several times slower to
// measure than plain text: the text becomes selectable once the pointer is
// over it, before any click can select.
void tKovraObjVisualPanelPrincipal::MakeTextSelectable() {
    // The switch is needed once only, so the row stops watching the label and later events go
    // straight to it.
    memo_->removeEventFilter(this);
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

bool tKovraObjVisualPanelPrincipal::eventFilter(QObject* watched, QEvent* event) {
    // The text comes first because its mouse releases must reach the label for selecting and must
    // not count as a click on the quote.
    if (watched == memo_) {
        if (event->type() == QEvent::Enter) MakeTextSelectable();
        return tQvPanel::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonRelease) return tQvPanel::eventFilter(watched, event);
    const QString name = watched->objectName();
    if (name == "leadingEmoji" || name == "fileLink") {
        // This callback takes the index in the block, while GoTo and Reply take message numbers;
        // the two are not interchangeable.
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
    // The message is looked up again at the click and the row checked against it, which also
    // covers the -1 Qt gives for an item that is not in the list.
    if (stored == nullptr || row < 0 || row >= stored->Attachments.Count() ||
        page_.Client == nullptr)
        return;
    tKovraMensagemIndividual message;
    // The download needs the conversation key, the message number and the data folder, which are
    // set on a working copy and not on the stored message.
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
    // The place is asked for only after the download succeeded, so a failed download never opens
    // the dialog, and cancelling here drops the bytes without writing.
    const QString path =
        FileHooks().ChooseSaveFile(window(), ToQString(message.Attachments.Entry(row).FileName));
    if (path.isEmpty()) return;
    QFile file(path);
    // A write that stores fewer bytes than asked counts as a failure, just like a file that cannot
    // be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        ShowError("Erro gravando arquivo destino (" + FromQString(path) + ").");
        return;
    }
    // Closing writes out what is still buffered, so it must come before the file is offered for
    // opening.
    file.close();
    OfferFileAction(std::filesystem::path(path.toStdString()), window(),
                    {FileHooks().OpenWithDesktop, FileHooks().ShowInFolder});
}

}  // namespace kovra

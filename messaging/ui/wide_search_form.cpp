/*
 * Runs the wide search as two modal dialogs, one after the other, over one shared block of found
 * messages. The first takes the text, gives the block the listed conversations and searches inside
 * its own accept(), reporting through a progress bar and a label; it closes as accepted when the
 * block then holds a conversation. The second lists the block's messages and builds the details of
 * the focused one as HTML. RunWideSearch owns the block, so it outlives both dialogs, and turns
 * the picked entry into a conversation key and a message number.
 */
#include "messaging/ui/wide_search_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cstring>

#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/progress_indicator.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/section_manager.h"
#include "messaging/ui/section_window_context.h"
#include "uikit/grade_vt.h"
#include "uikit/picture_button.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// A grid record here holds a pointer to the entry, not the entry itself, so the pointer's bytes
// are copied out. A null record gives null, which the callers take as no entry.
const tRegKovraMensagemEncontrada* EntryOfRecord(const void* record) {
    const tRegKovraMensagemEncontrada* entry = nullptr;
    if (record != nullptr) std::memcpy(&entry, record, sizeof entry);
    return entry;
}

// The found field's text with the matched part in bold.
QString MarkedText(const tRegKovraCampoEncontrado& field) {
    const QString text = ToQString(field.Text);
    // Position counts from 1, and both ends are held inside the text: with 10 characters, Position
    // 4 and Length 20, from becomes 3 and length 7.
    const int from = std::clamp(field.Position - 1, 0, static_cast<int>(text.size()));
    const int length = std::clamp(field.Length, 0, static_cast<int>(text.size()) - from);
    // The text is cut first and each piece escaped afterwards. Escaping first would lengthen
    // characters such as "<" and shift the matched part.
    return text.left(from).toHtmlEscaped() + "<b>" + text.mid(from, length).toHtmlEscaped() +
           "</b>" + text.mid(from + length).toHtmlEscaped();
}

}  // namespace

// Passes the search's progress calls on to the bar, which it only borrows. The bar is a child
// widget of the dialog and the indicator a member, so the indicator is destroyed first.
class TKovraProcuraForm::BarIndicator : public ProgressIndicator {
  public:
    explicit BarIndicator(QProgressBar& bar) : bar_(bar) {}
    void SetMaximum(int64_t maximum) override { bar_.setMaximum(static_cast<int>(maximum)); }
    void SetPosition(int64_t position) override { bar_.setValue(static_cast<int>(position)); }
    void Step(int64_t by) override { bar_.setValue(bar_.value() + static_cast<int>(by)); }
    void Reset() override { bar_.setValue(0); }

  private:
    QProgressBar& bar_;
};

// Returned by reference so that Search can store into it; the constructor reads it to offer the
// previous text again.
std::string& TKovraProcuraForm::LastText() {
    static std::string last;
    return last;
}

TKovraProcuraForm::TKovraProcuraForm(tBlocoRegKovraMensagensEncontradas& found,
                                     const tBlocoRegKovraConversa& conversations, QWidget* parent)
    : QDialog(parent), found_(found), conversations_(conversations) {
    setObjectName("TKovraProcuraForm");
    setWindowTitle(ToQString("Procura"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(ToQString("Procurar"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName("searchText");
    text_->setText(ToQString(LastText()));
    label->setBuddy(text_);
    text_->setAccessibleName(ToQString("Procurar"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progressBar");
    bar_->setVisible(false);
    result_ = new QLabel(this);
    result_->setObjectName("result");
    result_->setVisible(false);
    ok_ = PictureButton("ok", "&Ok", "BLUE_CHECKED", this);
    ok_->setDefault(true);
    QPushButton* cancel = PictureButton("cancel", "&Cancelar", "BLUE_X", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addWidget(label);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addWidget(result_);
    layout->addLayout(buttons);
    // Both slots are virtual, so these connections reach the accept() and reject() of this class.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    indicator_ = std::make_unique<BarIndicator>(*bar_);
    resize(420, 160);
}

// Defined here, where BarIndicator is complete; the header only declares it, and unique_ptr needs
// the whole type to delete it.
TKovraProcuraForm::~TKovraProcuraForm() = default;

void TKovraProcuraForm::accept() {
    // The search runs inside this very call, so a second confirmation arriving meanwhile must not
    // start another.
    if (searching_) return;
    // With no value from CheckedLine the window stays open; an empty text closes it as cancelled.
    const std::optional<std::string> text = CheckedLine(kSearchTextField, text_->text().trimmed());
    if (!text) return;
    if (text->empty()) {
        QDialog::reject();
        return;
    }
    Search(*text);
}

void TKovraProcuraForm::reject() {
    // While searching, cancelling only asks the block to stop. The window has to stay, since
    // Search is still running and uses its widgets; Search decides what follows once WideSearch
    // returns.
    if (searching_) {
        found_.Stop();
        return;
    }
    QDialog::reject();
}

void TKovraProcuraForm::Search(const std::string& text) {
    // Stored before searching, so the text is remembered even when nothing is found or the search
    // is stopped.
    LastText() = text;
    text_->setEnabled(false);
    ok_->setEnabled(false);
    bar_->setVisible(true);
    result_->setVisible(true);
    found_.CopyConversations(conversations_);
    found_.SetSearchText(text);
    // Set just around WideSearch: it is what makes accept() refuse and reject() stop instead of
    // closing.
    searching_ = true;
    found_.WideSearch(indicator_.get(),
                      [this](const std::string& line) { result_->setText(ToQString(line)); });
    searching_ = false;
    // A stopped search is judged in the same way, so conversations already in the block still lead
    // to the results. With none, the fields are enabled again for another text, and the bar and
    // label stay visible.
    if (found_.Conversations() != nullptr && found_.Conversations()->Count() > 0) {
        QDialog::accept();
        return;
    }
    text_->setEnabled(true);
    ok_->setEnabled(true);
}

TKovraResultadoProcuraForm::TKovraResultadoProcuraForm(tBlocoRegKovraMensagensEncontradas& found,
                                                       QWidget* parent)
    : QDialog(parent), found_(found) {
    setObjectName("TKovraResultadoProcuraForm");
    setWindowTitle(ToQString("Resultado da Procura"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new TGradeVT(this);
    grid_->setObjectName("found");
    grid_->setAccessibleName(ToQString("Resultado da Procura"));
    grid_->OpIncluir = false;
    grid_->OpAlterar = false;
    grid_->OpDeletar = false;
    grid_->ColumnClicks = false;
    grid_->SetColumns({{1, ToQString("Data"), 130, Qt::AlignLeft | Qt::AlignVCenter},
                       {2, ToQString("Emiss\xE1rio"), 110, Qt::AlignLeft | Qt::AlignVCenter},
                       {3, ToQString("Nome"), 200, Qt::AlignLeft | Qt::AlignVCenter}});
    grid_->OnItemProperties = [](void* record, tGradeItem& item) {
        // Caption fills the first column and SubItems the next ones, in the order of SetColumns.
        const tRegKovraMensagemEncontrada* entry = EntryOfRecord(record);
        if (entry == nullptr) return;
        const double when = entry->Message.When;
        item.Caption = DateText(false, when) + "  " + TimeText(true, when);
        item.SubItems = {entry->Message.Author, entry->AuthorName};
    };
    // A double click picks the message just as "&Ir" does.
    grid_->OnDblClick = [this](int) { accept(); };
    grid_->Bind(found_);
    details_ = new QTextBrowser(this);
    details_->setObjectName("details");
    details_->setAccessibleName(ToQString("Mensagem"));
    QPushButton* go = PictureButton("go", "&Ir", "BLUE_CHECKED", this);
    QPushButton* cancel = PictureButton("cancel", "&Cancelar", "BLUE_X", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addWidget(grid_, 1);
    layout->addWidget(details_, 1);
    layout->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowSelected(); });
    if (grid_->RowCount() > 0) grid_->SelectRow(0);
    // Called directly as well, because with an empty grid no row change is signalled.
    ShowSelected();
    resize(640, 480);
}

const tRegKovraMensagemEncontrada* TKovraResultadoProcuraForm::Selected() const {
    return EntryOfRecord(grid_->SelectedRecord());
}

QString TKovraResultadoProcuraForm::DetailsText() const {
    return details_->toPlainText();
}

// Rebuilds the details from the focused entry: a heading for its conversation, the message text,
// then one paragraph for each found field. An index outside the conversations leaves out only the
// heading.
void TKovraResultadoProcuraForm::ShowSelected() {
    const tRegKovraMensagemEncontrada* entry = Selected();
    if (entry == nullptr) {
        details_->clear();
        return;
    }
    QString html;
    const tBlocoRegKovraConversa* conversations = found_.Conversations();
    if (conversations != nullptr && entry->ConversationIndex >= 0 &&
        entry->ConversationIndex < conversations->Count()) {
        const tRegKovraConversa row = conversations->Entry(entry->ConversationIndex);
        // Department "Fiscal", subject "Notas" and complement "2026" give "Fiscal;  Notas; 2026";
        // a complement of blanks adds nothing, not even the separator.
        std::string heading =
            tIDsArqDivDepto::Instance().TextOf(row.Department) + ";  " + Trim(row.SubjectText);
        if (!Trim(row.SubjectComplement).empty()) heading += "; " + Trim(row.SubjectComplement);
        html += "<p>" + ToQString(heading).toHtmlEscaped();
        // A code of 0 or less means no company, and both company lines are left out.
        if (row.Company.Code > 0) {
            html +=
                "<br>" + ToQString(std::to_string(row.Company.Code) + "  " + Trim(row.Company.Name))
                             .toHtmlEscaped();
            html += "<br>" + ToQString(" " + TrimRight(row.Company.Identifier) + " " +
                                       TrimRight(row.Company.DisplayName))
                                 .toHtmlEscaped();
        }
        html += "</p>";
    }
    // Escaped before the breaks are put in, or the "<br>" tags would themselves be shown as text.
    QString text = ToQString(DecodeMessageText(entry->Message.Text)).toHtmlEscaped();
    // The pair "\r\n" goes first, so that it gives one break; replacing "\n" or "\r" alone first
    // would make two.
    text.replace("\r\n", "<br>").replace("\n", "<br>").replace("\r", "<br>");
    html += "<p>" + text + "</p>";
    for (int32_t i = 0; i < entry->Fields.Count(); ++i) {
        html += "<p>" + MarkedText(entry->Fields.Entry(i)) + "</p>";
    }
    details_->setHtml(html);
}

WideSearchChoice RunWideSearch(SectionManager& manager, SectionWindowContext& context,
                               QWidget* parent) {
    tBlocoRegKovraMensagensEncontradas found(&context.Users);
    {
        // The inner scope destroys the search window before the results window is built over the
        // same block.
        TKovraProcuraForm search(found, manager.View().View(), parent);
        if (search.exec() != QDialog::Accepted) return {};
    }
    TKovraResultadoProcuraForm results(found, parent);
    if (results.exec() != QDialog::Accepted) return {};
    const tRegKovraMensagemEncontrada* entry = results.Selected();
    const tBlocoRegKovraConversa* conversations = found.Conversations();
    // Any doubt about the pick gives the empty choice, whose empty key tells the caller that there
    // is nothing to open.
    if (entry == nullptr || conversations == nullptr || entry->ConversationIndex < 0 ||
        entry->ConversationIndex >= conversations->Count()) {
        return {};
    }
    // The key and number are copied out, because the block ends with this function.
    return {conversations->Entry(entry->ConversationIndex).Key, entry->Number};
}

}  // namespace kovra

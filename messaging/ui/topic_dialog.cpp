/*
 * Edits the data of one conversation topic in a modal dialog, either as a new topic or as a change
 * of an existing one. When inserting, a typed or picked subject code drives the description, the
 * department and the period fields; a company code likewise drives the company lines. Pickers only
 * write a code into its field, so typing and picking share the same handlers. Accepting builds a
 * checked copy and hands it to the caller's record once validation and the duplicate question have
 * passed. In change mode the complement is the one value written back.
 */
#include "messaging/ui/topic_dialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_conversa.h"
#include "messaging/kovra_usuario_logado.h"
#include "messaging/topic_rules.h"
#include "messaging/ui/record_choice_form.h"
#include "messaging/ui/subject_windows.h"
#include "uikit/pictures.h"
#include "uikit/qt_text.h"

namespace kovra {

namespace {

// Empty or unreadable text gives 0, which this dialog treats as "not given" for codes and parts of
// the period.
int32_t NumberOf(const QLineEdit* field) {
    return field->text().trimmed().toInt();
}

// The counterpart of NumberOf: 0 becomes an empty field and reads back as 0.
QString NumberText(int32_t value) {
    return value == 0 ? QString() : QString::number(value);
}

// Turns the record pointer a grid callback receives into a block index, by byte distance over
// record size: 120 bytes in with records of 40 gives 3. Null gives -1.
int32_t IndexOfRecord(const tBlocoDados& block, const void* record) {
    if (record == nullptr || block.RecordSize() <= 0) return -1;
    return static_cast<int32_t>((static_cast<const char*>(record) - block.Data()) /
                                block.RecordSize());
}

// The buddy link lets a shortcut in the caption move the focus to the field; the same caption
// becomes the field's accessible name.
QLabel* LabelFor(const char* caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(ToQString(caption), parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(ToQString(caption));
    return label;
}

}  // namespace

// The record, table and user are held by reference and must outlive the dialog. The company can be
// changed only while inserting, whatever the caller passes for companyMayChange.
tRegKovraConversaDadosForm::tRegKovraConversaDadosForm(
    tRegKovraConversa& record, tBlocoRegKovraConversa& table, const tBlocoRegKovraAssunto& subjects,
    const tKovraUsuarioLogado& user, bool companyMayChange, bool insert, QWidget* parent)
    : QDialog(parent),
      record_(record),
      table_(table),
      user_(user),
      companyMayChange_(companyMayChange && insert),
      insert_(insert),
      offered_(&table.Client()) {
    setObjectName("tRegKovraConversaDadosForm");
    setWindowTitle(ToQString("T\xF3pico"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    // The dialog keeps its own block, filtered by the user's departments. Typing, picking and
    // validation all look in it, so a code left out by the filter counts as unknown in each of
    // them.
    FilterByDepartments(subjects, user.Departments, offered_);

    auto* grid = new QGridLayout(this);
    subject_ = AddNumber("subject", 6);
    subjectSearch_ = new QPushButton(this);
    subjectSearch_->setObjectName("subjectSearch");
    subjectSearch_->setIcon(PictureByName("BLUE_PROCURAR", 16));
    subjectSearch_->setAccessibleName(ToQString("Procurar Assunto"));
    subjectText_ = new QLineEdit(this);
    subjectText_->setObjectName("subjectText");
    subjectText_->setReadOnly(true);
    subjectText_->setMaxLength(tRegKovraConversa::kSubjectCapacity);
    subjectText_->setAccessibleName(ToQString("Assunto - Descri\xE7\xE3o"));
    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(subject_);
    subjectRow->addWidget(subjectSearch_);
    subjectRow->addWidget(subjectText_, 1);
    grid->addWidget(LabelFor("Assunto", subject_, this), 0, 0);
    grid->addLayout(subjectRow, 0, 1);

    complement_ = new QLineEdit(this);
    complement_->setObjectName("complement");
    complement_->setMaxLength(tRegKovraConversa::kComplementCapacity);
    grid->addWidget(LabelFor("Descri\xE7\xE3o Complementar do Assunto", complement_, this), 1, 0);
    grid->addWidget(complement_, 1, 1);

    department_ = new QComboBox(this);
    department_->setObjectName("department");
    const tIDsArqDivDepto& departments = tIDsArqDivDepto::Instance();
    for (int32_t id = 0; id <= 4; ++id) {
        department_->addItem(PictureByName(departments.ImageNameOf(id), 16),
                             ToQString(departments.TextOf(id)), id);
    }
    // The department follows from the subject and is shown for information, never chosen here.
    department_->setEnabled(false);
    grid->addWidget(LabelFor("Departamento", department_, this), 2, 0);
    grid->addWidget(department_, 2, 1);

    company_ = AddNumber("company", 6);
    companySearch_ = new QPushButton(this);
    companySearch_->setObjectName("companySearch");
    companySearch_->setIcon(PictureByName("BLUE_EMPRESA", 16));
    companySearch_->setAccessibleName(ToQString("Procurar Empresa"));
    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(company_);
    companyRow->addWidget(companySearch_);
    companyName_ = new QLineEdit(this);
    companyName_->setObjectName("companyName");
    companyName_->setAccessibleName(ToQString("Empresa - Nome"));
    companyRow->addWidget(companyName_, 1);
    grid->addWidget(LabelFor("Empresa", company_, this), 3, 0);
    grid->addLayout(companyRow, 3, 1);
    companyIdentifier_ = new QLineEdit(this);
    companyIdentifier_->setObjectName("companyIdentifier");
    companyDisplayName_ = new QLineEdit(this);
    companyDisplayName_->setObjectName("companyDisplayName");
    // The identifier holds up to 14 digits (shown after a blank); the fantasy name gets
    // room for a readable name and takes what is left of the line.
    const QFontMetrics metrics = companyIdentifier_->fontMetrics();
    companyIdentifier_->setFixedWidth(metrics.horizontalAdvance('0') * 17);
    companyDisplayName_->setMinimumWidth(metrics.averageCharWidth() * 30);
    auto* companyMore = new QHBoxLayout;
    companyMore->addWidget(LabelFor("Identificador", companyIdentifier_, this));
    companyMore->addWidget(companyIdentifier_);
    companyMore->addWidget(LabelFor("Nome Fantasia", companyDisplayName_, this));
    companyMore->addWidget(companyDisplayName_, 1);
    grid->addLayout(companyMore, 4, 1);
    for (QLineEdit* box : {companyName_, companyIdentifier_, companyDisplayName_})
        box->setReadOnly(true);

    year_ = AddNumber("year", 4);
    month_ = AddNumber("month", 2);
    day_ = AddNumber("day", 2);
    // These replace the 0 to 99 range that AddNumber derives from two digits. Zero stays allowed
    // because it stands for a part that is not given.
    month_->setValidator(new QIntValidator(0, 12, month_));
    day_->setValidator(new QIntValidator(0, 31, day_));
    yearLabel_ = LabelFor("Refer\xEAncia : Ano", year_, this);
    monthLabel_ = LabelFor("Refer\xEAncia : M\xEAs", month_, this);
    dayLabel_ = LabelFor("Refer\xEAncia : Dia", day_, this);
    auto* period = new QHBoxLayout;
    for (auto [label, field] : {std::pair{yearLabel_, year_}, std::pair{monthLabel_, month_},
                                std::pair{dayLabel_, day_}}) {
        period->addWidget(label);
        period->addWidget(field);
    }
    period->addStretch(1);
    grid->addLayout(period, 5, 1);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(ToQString("&Ok"), this);
    ok->setObjectName("ok");
    ok->setIcon(PictureByName("BLUE_CHECKED", 16));
    ok->setDefault(true);
    auto* cancel = new QPushButton(ToQString("&Cancelar"), this);
    cancel->setObjectName("cancel");
    cancel->setIcon(PictureByName("BLUE_X", 16));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The record's values.
    subject_->setText(NumberText(record.SubjectCode));
    subjectText_->setText(ToQString(Trim(record.SubjectText)));
    complement_->setText(ToQString(Trim(record.SubjectComplement)));
    department_->setCurrentIndex(department_->findData(record.Department));
    company_->setText(NumberText(record.Company.Code));
    ShowCompany(record.Company);
    year_->setText(NumberText(record.Year));
    month_->setText(NumberText(record.Month));
    day_->setText(NumberText(record.Day));

    // Connected after the record's values are in place. Otherwise filling the company code would
    // run CompanyTyped, which could replace the company data held in the record with the entry
    // from the user's list.
    connect(subject_, &QLineEdit::textChanged, this, [this] { SubjectTyped(); });
    connect(company_, &QLineEdit::textChanged, this, [this] { CompanyTyped(); });
    connect(subjectSearch_, &QPushButton::clicked, this, [this] { ChooseSubject(); });
    connect(companySearch_, &QPushButton::clicked, this, [this] { ChooseCompany(); });

    subject_->setReadOnly(!insert_);
    subjectSearch_->setEnabled(insert_);
    company_->setReadOnly(!companyMayChange_);
    companySearch_->setEnabled(companyMayChange_);
    for (QLineEdit* field : {year_, month_, day_})
        field->setReadOnly(!insert_);
    if (insert_) {
        // Brings the description, department and period fields in line with the starting code.
        // With no known subject the period fields are hidden and emptied, even if the record came
        // with values.
        SubjectTyped();
    } else {
        // Change mode: the parts of the period that are set, with their labels.
        const std::pair<QLabel*, QLineEdit*> parts[] = {
            {yearLabel_, year_}, {monthLabel_, month_}, {dayLabel_, day_}};
        // Visibility follows the stored values, not the subject's periodicity: year 2020, month 5
        // and day 0 show the year and month and hide the day.
        for (const auto& [label, field] : parts) {
            label->setVisible(NumberOf(field) != 0);
            field->setVisible(NumberOf(field) != 0);
        }
    }
    (insert_ ? subject_ : complement_)->setFocus();
}

// Derives the upper limit from the digit count: 4 digits make top 10000 and the range 0 to 9999.
// The power is held in an int, so the count must stay at 9 or below. The width leaves room for
// three digits more than can be typed.
QLineEdit* tRegKovraConversaDadosForm::AddNumber(const char* name, int digits) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setMaxLength(digits);
    int top = 1;
    for (int i = 0; i < digits; ++i)
        top *= 10;
    field->setValidator(new QIntValidator(0, top - 1, field));
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance('0') * (digits + 3));
    return field;
}

// Runs on each change of the code field, so it also sees half-typed codes. A code not in the
// offered block clears the description, deselects the department and hides the period; the next
// keystroke may bring them back. Outside insert mode it does nothing, which keeps the texts stored
// in the record on show.
void tRegKovraConversaDadosForm::SubjectTyped() {
    if (!insert_) return;
    const int32_t code = NumberOf(subject_);
    const auto subject = code > 0 ? offered_.FindCode(code) : std::nullopt;
    subjectText_->setText(subject ? ToQString(Trim(subject->Text)) : QString());
    department_->setCurrentIndex(subject ? department_->findData(subject->Department) : -1);
    ShowPeriodFields(subject ? subject->Periodicity : -1);
}

// A negative periodicity means no known subject and hides the three parts.
void tRegKovraConversaDadosForm::ShowPeriodFields(int32_t periodicity) {
    const bool known = periodicity >= 0;
    const std::tuple<QLabel*, QLineEdit*, bool> parts[] = {
        {yearLabel_, year_, known && UsesYear(periodicity)},
        {monthLabel_, month_, known && UsesMonth(periodicity)},
        {dayLabel_, day_, known && UsesDay(periodicity)}};
    for (const auto& [label, field, shown] : parts) {
        label->setEnabled(shown);
        field->setVisible(shown);
        label->setVisible(shown);
        // A hidden part is emptied so that a value typed under an earlier subject cannot reach the
        // request. Going from a subject that uses the day to one that does not turns a typed 15
        // into 0.
        if (!shown) field->clear();
    }
}

void tRegKovraConversaDadosForm::ShowCompany(const tKovraEmpresa& company) {
    companyName_->setText(ToQString(" " + Trim(company.Name)));
    companyIdentifier_->setText(ToQString(" " + Trim(company.Identifier)));
    companyDisplayName_->setText(ToQString(" " + Trim(company.DisplayName)));
}

// Looks in the user's own companies.
void tRegKovraConversaDadosForm::CompanyTyped() {
    const auto company = user_.Companies.FindCode(NumberOf(company_));
    if (company) {
        ShowCompany(*company);
    } else if (insert_) {
        // An unknown code blanks the company lines while inserting. In change mode they keep
        // showing the record's company, which may be absent from this user's list.
        ShowCompany({});
    }
}

// The qualified name is needed because this method hides the free function of the same name.
void tRegKovraConversaDadosForm::ChooseSubject() {
    const tRegKovraAssunto chosen = kovra::ChooseSubject(offered_, NumberOf(subject_), this);
    // Setting the text fires textChanged, so SubjectTyped fills in the rest. An empty answer, with
    // code 0, leaves the field as it was.
    if (chosen.Code > 0) subject_->setText(QString::number(chosen.Code));
}

void tRegKovraConversaDadosForm::ChooseCompany() {
    // The user's own list: a copy the picker may sort.
    tBlocoRegKovraEmpresa companies;
    for (int32_t i = 0; i < user_.Companies.Count(); ++i)
        companies.Add(user_.Companies.Entry(i));
    std::vector<tGradeColuna> columns = {{1, ToQString("Empresa"), 70, Qt::AlignRight},
                                         {2, ToQString("Nome"), 300, Qt::AlignLeft},
                                         {3, ToQString("Nome Fantasia"), 150, Qt::AlignLeft}};
    // The callback and the returned index both refer to the local copy, which may have been
    // reordered meanwhile. The code must therefore be read from that copy and not from the user's
    // list.
    const int32_t chosen = ChooseRecord(
        ToQString("Empresas"), companies, std::move(columns),
        [&companies](void* record, tGradeItem& item) {
            const tKovraEmpresa company = companies.Entry(IndexOfRecord(companies, record));
            item.Caption = std::to_string(company.Code);
            item.SubItems = {Trim(company.Name), Trim(company.DisplayName)};
        },
        companies.IndexOfCode(NumberOf(company_)), this);
    if (chosen >= 0) company_->setText(QString::number(companies.Entry(chosen).Code));
}

// Checks the complement first, then the topic and the company, and asks about duplicates last.
// False at any stage keeps the dialog open and record_ untouched.
bool tRegKovraConversaDadosForm::AcceptInsert() {
    const std::optional<std::string> complement =
        CheckedLine(kComplementField, complement_->text().trimmed());
    if (!complement) return false;
    // The validators write their results into this copy, which starts from the caller's record and
    // so keeps the fields they do not set.
    tRegKovraConversa checked = record_;
    const TopicRequest request{
        NumberOf(subject_), {NumberOf(year_), NumberOf(month_), NumberOf(day_)}, *complement};
    std::string messages =
        ValidateNewTopic(request, offered_, PartsOfDateTime(NowDateTime()), checked);
    // Appended to the topic's messages, so the user sees both sets of problems in one error
    // window. Skipped when the company is fixed, leaving the one in the record.
    if (companyMayChange_) messages += ValidateTopicCompany(NumberOf(company_), user_, checked);
    if (!messages.empty()) {
        ShowError(messages);
        return false;
    }
    // What the checks set (today's date for a daily subject) is shown.
    year_->setText(NumberText(checked.Year));
    month_->setText(NumberText(checked.Month));
    day_->setText(NumberText(checked.Day));
    // Asked on the completed values, because a date filled in by the checks counts in the
    // comparison. The fields already show those values if the user stays in the dialog.
    if (!ConfirmDuplicateTopic(table_, checked)) return false;
    record_ = checked;
    return true;
}

// Change mode writes back the complement alone, since the other fields are read-only or disabled
// there. A failed check returns without closing the window.
void tRegKovraConversaDadosForm::accept() {
    if (insert_) {
        if (!AcceptInsert()) return;
    } else {
        const std::optional<std::string> complement =
            CheckedLine(kComplementField, complement_->text().trimmed());
        if (!complement) return;
        record_.SubjectComplement = *complement;
    }
    QDialog::accept();
}

// True means the record holds the accepted values; after a cancel it is as the caller passed it.
// Writing it to the table is left to the caller.
bool EditTopic(tRegKovraConversa& record, tBlocoRegKovraConversa& table,
               const tBlocoRegKovraAssunto& subjects, const tKovraUsuarioLogado& user,
               bool companyMayChange, bool insert, QWidget* parent) {
    tRegKovraConversaDadosForm form(record, table, subjects, user, companyMayChange, insert,
                                    parent);
    return form.exec() == QDialog::Accepted;
}

}  // namespace kovra

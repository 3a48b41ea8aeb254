// The subject windows on the demo office: the data window's checks with
// their messages, built-in subjects refused, a new subject stored and chosen.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "messaging/ui/subject_windows.h"
#include "tests/messaging_ui/section_window_fixture.h"

namespace kovra::testing_support {
namespace {

class SubjectWindowsTest : public SectionWindowTest {
  protected:
    // Chooses the department by the number stored with the item, not by its position. findData
    // gives -1 for a number without an item, and setCurrentIndex(-1) clears the choice. It is
    // static so that the captureless lambda given to WhenModal can call it.
    static void Fill(QWidget* form, const QString& code, int department, const QString& text) {
        form->findChild<QLineEdit*>("code")->setText(code);
        auto* box = form->findChild<QComboBox*>("department");
        box->setCurrentIndex(box->findData(department));
        form->findChild<QLineEdit*>("text")->setText(text);
    }
};

TEST_F(SubjectWindowsTest, TheDataWindowTellsEveryProblemOfANewSubject) {
    WindowDesk& ana = Desk(kAna);
    tBlocoRegKovraAssunto subjects(&ana.station.client);
    ASSERT_TRUE(subjects.OpenAndLoad());
    const int32_t next = subjects.NextFreeCode();
    struct Case {
        QString code;
        int department;
        QString text;
        std::string shown;
    };
    // All problems of one attempt come in a single message, each ended by \r: the last case lacks
    // both a valid description and a department and gets two lines, description first. The field
    // texts are UTF-8 because QString decodes them so, while the expected messages use single
    // bytes. The literals are split after \xB5 because the following "e" would count as another
    // hex digit.
    const Case cases[] = {
        {"0", 1,
         "Rescis\xC3\xB5"
         "es",
         "Identificador n\xE3o informado ou inv\xE1lido.\r"},
        {"999", 1,
         "Rescis\xC3\xB5"
         "es",
         "Identificadores abaixo de 1000 s\xE3o reservados.\r"},
        {"1000", 1,
         "Rescis\xC3\xB5"
         "es",
         "Identificador j\xE1 utilizado.\r"},
        {QString::number(next), 0, "    ab    ",
         "Descri\xE7\xE3o n\xE3o informada ou inv\xE1lida.\rDepartamento n\xE3o informado.\r"},
    };
    tRegKovraAssunto subject;
    tKovraAssuntoDadosForm form(subject, true, subjects);
    // The form opens with the next free code already filled in.
    EXPECT_EQ(form.findChild<QLineEdit*>("code")->text(), QString::number(next));
    EXPECT_EQ(form.findChild<QComboBox*>("periodicity")->currentData().toInt(), 3);
    form.show();
    // One form serves all the cases: a refusal leaves it open with its fields, and Fill overwrites
    // all three.
    for (const Case& c : cases) {
        messages.Clear();
        Fill(&form, c.code, c.department, c.text);
        form.findChild<QPushButton*>("ok")->click();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.shown}) << c.code.toStdString();
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(SubjectWindowsTest, ANewSubjectIsStoredAndBuiltInOnesAreRefused) {
    WindowDesk& ana = Desk(kAna);
    tBlocoRegKovraAssunto subjects(&ana.station.client);
    ASSERT_TRUE(subjects.OpenAndLoad());
    TKovraAssuntosForm list(subjects);
    list.show();
    const int before = list.Grid()->RowCount();
    // Must be set up before the click on "include", which shows the dialog. The code is put back
    // as the form proposed it, so the test does not depend on which one is free.
    WhenModal([](QWidget* form) {
        Fill(form, form->findChild<QLineEdit*>("code")->text(), 2, "Parcelamentos");
        form->findChild<QPushButton*>("ok")->click();
    });
    list.findChild<QPushButton*>("include")->click();
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_EQ(list.Grid()->RowCount(), before + 1);
    EXPECT_EQ(tKovraAssuntoDadosForm::RememberedDepartment(), 2);
    // A second list loaded from the server shows that the subject was stored, not just added to
    // the list in memory.
    tBlocoRegKovraAssunto again(&ana.station.client);
    ASSERT_TRUE(again.OpenAndLoad());
    bool stored = false;
    for (int32_t i = 0; i < again.Count(); ++i)
        stored = stored || again.Entry(i).Text == "Parcelamentos";
    EXPECT_TRUE(stored);

    // The built-in "Arquivo Postado" (4) can be neither changed nor deleted.
    for (int32_t i = 0; i < subjects.Count(); ++i) {
        // Goes from record index to grid row, as the two orders may differ.
        if (subjects.Entry(i).Code == 4)
            list.Grid()->SelectRow(list.Grid()->Model().RowOfRecordIndex(i));
    }
    list.Change();
    list.Delete();
    // No message was recorded before these two calls, so the list holds exactly one refusal for
    // each, in call order.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Identificador Original do Sistema. N\xE3o pode ser Alterado.",
                                    "Identificador Original do Sistema. N\xE3o pode ser Exclu\xED"
                                    "do."}));
}

}  // namespace
}  // namespace kovra::testing_support

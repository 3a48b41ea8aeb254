// The "Assunto Kovra" fields offer the subject choice the program installs:
// it opens on the typed code and the department of the record, and the code
// chosen fills the field with its subject's text.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "filestore/ui/idf_dados_form.h"
#include "filestore/ui/store_data_panel.h"
#include "filestore/ui/subject_choice.h"
#include "tests/filestore_ui/windows_fixture.h"

namespace kovra::testing_support {
namespace {

class SubjectChoiceTest : public WindowsFixture {
  protected:
    void SetUp() override {
        Open(2);
        SubjectChoice() = [this](int16_t department, int32_t code, QWidget*) {
            asked.emplace_back(department, code);
            return answer;
        };
    }
    // The installed function captures this. Left in place, it would point to a destroyed object
    // when a later test called it.
    ~SubjectChoiceTest() override { SubjectChoice() = nullptr; }

    // Knows code 1001 alone and answers nullopt for the rest, so a subject text in a label proves
    // that this code was looked up.
    static SubjectFinder Subjects() {
        return [](int32_t code) -> std::optional<tArqDivAssunto> {
            if (code != 1001) return std::nullopt;
            return tArqDivAssunto{"Apura\xE7\xE3o de Impostos", 2, 0};
        };
    }

    std::vector<std::pair<int16_t, int32_t>> asked;
    // Read at each call, so a test can change it between two clicks. 0 means the choice was
    // cancelled.
    int32_t answer = 1001;
};

TEST_F(SubjectChoiceTest, TheIdentificationDialogOffersItOnTheChosenDepartment) {
    tRegQdArquivosDiversosIdf record;
    record.Departamento = 2;
    TQdArqDivIdfDadosForm dialog(*identifiers, Subjects(), record, true);
    dialog.show();
    Child<QLineEdit>(&dialog, "assunto")->setText("7");
    QTest::mouseClick(Child<QToolButton>(&dialog, "procurarAssunto"), Qt::LeftButton);
    // The 2 comes from the record's department and the 7 from the field as typed.
    EXPECT_EQ(asked, (std::vector<std::pair<int16_t, int32_t>>{{2, 7}}));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "assunto")->text(), "1001");
    EXPECT_EQ(Child<QLabel>(&dialog, "assuntoTexto")->text(), "Apura\u00E7\u00E3o de Impostos");
    EXPECT_TRUE(Child<QPlainTextEdit>(&dialog, "mensagem")->isVisible());

    // Cancelling the choice keeps what was typed.
    answer = 0;
    // The field holds 1001 from the first choice by now, so a cancelled choice must leave 1001,
    // not 0 or the earlier 7.
    QTest::mouseClick(Child<QToolButton>(&dialog, "procurarAssunto"), Qt::LeftButton);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "assunto")->text(), "1001");
}

TEST_F(SubjectChoiceTest, TheDataPanelOffersItOnlyWhereTheSubjectIsEditable) {
    TQdArqDivStoreDadosPanel panel(*identifiers, Subjects());
    panel.show();
    tRegQdArquivosDiversosStore record;
    record.Departamento = 1;
    panel.Show(record, TQdArqDivStoreDadosPanel::Mode::kChanging);
    auto* search = Child<QToolButton>(&panel, "procurarAssunto");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    QTest::mouseClick(search, Qt::LeftButton);
    // With no code in the record the choice is asked with 0.
    EXPECT_EQ(asked, (std::vector<std::pair<int16_t, int32_t>>{{1, 0}}));
    // The chosen code must reach the record the panel returns, not just the field on screen.
    EXPECT_EQ(panel.Record().AssuntoId, 1001);
    EXPECT_EQ(Child<QLabel>(&panel, "assuntoTexto")->text(), "Apura\u00E7\u00E3o de Impostos");

    // The button pointer stays usable because Show() hides the button without destroying it.
    panel.Show(record, TQdArqDivStoreDadosPanel::Mode::kReadOnly);
    EXPECT_FALSE(search->isVisible());
}

TEST_F(SubjectChoiceTest, WithoutAnInstalledChoiceTheFieldTakesATypedCodeOnly) {
    // Has to happen before the panel is built, since the button is created only if a choice is
    // installed by then.
    SubjectChoice() = nullptr;
    TQdArqDivStoreDadosPanel panel(*identifiers, Subjects());
    EXPECT_EQ(Child<QToolButton>(&panel, "procurarAssunto"), nullptr);
}

}  // namespace
}  // namespace kovra::testing_support

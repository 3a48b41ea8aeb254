/*
 * Keeps one process-wide chooser and builds the button that runs it. Each click asks department
 * and reads the field afresh, so the chooser starts from the current values.
 */
#include "filestore/ui/subject_choice.h"

#include <QLineEdit>
#include <QToolButton>

#include "uikit/pictures.h"

namespace kovra {

SubjectChooser& SubjectChoice() {
    static SubjectChooser chooser;
    return chooser;
}

QToolButton* SubjectSearchButton(QLineEdit* field, std::function<int16_t()> department,
                                 std::function<void()> chosen, QWidget* parent) {
    // Tested when the button is built; callers must cope with nullptr.
    if (!SubjectChoice()) return nullptr;
    auto* button = new QToolButton(parent);
    button->setObjectName("procurarAssunto");
    button->setIcon(PictureByName("BLUE_PROCURAR", 16));
    button->setAccessibleName("Procurar Assunto");
    QObject::connect(
        button, &QToolButton::clicked, parent,
        [field, department = std::move(department), chosen = std::move(chosen), parent] {
            // The copy stays alive while its window is open, even if the installed chooser is
            // replaced meanwhile.
            const SubjectChooser choose = SubjectChoice();
            if (!choose) return;
            const int32_t code = choose(department(), field->text().toInt(), parent);
            if (code <= 0) return;
            field->setText(QString::number(code));
            chosen();
        });
    return button;
}

}  // namespace kovra

#pragma once
// The subject choice offered beside the "Assunto Kovra" fields of the stored
// file's data panel and of the identification dialog. The subject windows
// belong to the messaging side, so the program installs the choice; while
// none is installed the fields take a typed code only.
//
// Thread rules: the UI thread.

#include <cstdint>
#include <functional>

class QLineEdit;
class QToolButton;
class QWidget;

namespace kovra {

// Opens the choice filtered to a department (0: every subject) with the
// cursor on code; answers the chosen subject's code, 0 when cancelled.
using SubjectChooser = std::function<int32_t(int16_t department, int32_t code, QWidget* parent)>;

SubjectChooser& SubjectChoice();

// The search button beside a subject field, none while no choice is
// installed: it opens the choice on the field's code and the department
// asked then, and puts a chosen code into the field before calling chosen.
QToolButton* SubjectSearchButton(QLineEdit* field, std::function<int16_t()> department,
                                 std::function<void()> chosen, QWidget* parent);

}  // namespace kovra

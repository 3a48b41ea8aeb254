/*
 * Builds digit and code fields and reads a typed number back; a given parent owns the new widget.
 */
#include "filestore/ui/form_fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "foundation/mov_lista_ids.h"
#include "foundation/number_text.h"
#include "uikit/qt_text.h"

namespace kovra {

QLineEdit* DigitsEdit(int digits, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(digits);
    // With digits at 4 the pattern is [0-9]{0,4}: "12" passes and "1a" cannot be typed.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), edit));
    return edit;
}

QComboBox* CodeList(const tMovListaIDs& codes, const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    // The table counts from 1 and the combo box from 0, so read the code from the item's data, not
    // its index.
    for (int i = 1; i <= codes.Count(); ++i) {
        const tRegIDs* row = codes.NodeAt(i);
        list->addItem(ToQString(row->Text), row->Id);
    }
    return list;
}

int32_t NumberOf(const QLineEdit* edit) {
    return IntFromText(FromQString(edit->text()));
}

}  // namespace kovra

#pragma once
// Fields shared by the file store's data windows: a field of digits only, a
// list of the captions of a code table, and the number typed in a field.

#include <cstdint>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kovra {

class tMovListaIDs;

// At most digits digits; an empty field is allowed.
QLineEdit* DigitsEdit(int digits, const char* name, QWidget* parent);
// The table's captions in its order, each carrying its code as data.
QComboBox* CodeList(const tMovListaIDs& codes, const char* name, QWidget* parent);
// The field's number, 0 when it holds none.
int32_t NumberOf(const QLineEdit* edit);

}  // namespace kovra

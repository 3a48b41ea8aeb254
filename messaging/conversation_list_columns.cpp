/*
 * Holds the fixed column table of the conversation list and turns a row into cell texts, bold
 * flags and captions. Drawing code asks by column index; that index selects a case in
 * ConversationCellText and an entry of the table in ConversationCellBold, so the enum, the table
 * and the switch have to change together.
 */
#include "messaging/conversation_list_columns.h"

#include "foundation/counted_words.h"
#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"

namespace kovra {

namespace {

using A = CellAlignment;

// Entries stand in the order of ConversationColumnIndex; inserting one without its enumerator
// shifts the bold flags and captions of those after it. "In\xED" is split from "cio" because c is
// a hex digit and would extend the escape.
const std::array<ConversationColumn, kConversationColumnCount> kColumns{{
    {"\xDAltima Atualiza\xE7\xE3o", 150, A::kLeft, kSortLastMessage, false},
    {"Mensagens", 85, A::kRight, 0, true},
    {"N\xE3o Lidas", 110, A::kRight, 0, true},
    {"Empresa-Nome", 150, A::kLeft, kSortCompanyName, true},
    {"Empresa", 80, A::kCentre, kSortCompanyCode, true},
    {"Departamento", 150, A::kLeft, kSortDepartment, true},
    {"Assunto", 70, A::kCentre, kSortSubjectCode, true},
    {"Assunto-Descri\xE7\xE3o", 250, A::kLeft, kSortSubjectText, true},
    {"Assunto-Complemento", 150, A::kLeft, kSortComplement, false},
    {"Referencia", 110, A::kLeft, kSortPeriod, false},
    {"Empresa-Nome Fantasia", 120, A::kLeft, kSortDisplayName, false},
    {"Empresa-Idf", 110, A::kLeft, kSortIdentifier, false},
    {"In\xED"
     "cio",
     135, A::kLeft, kSortCreated, false},
    {"Usu\xE1rio", 100, A::kLeft, kSortAuthor, false},
    {"Usu\xE1rio-Nome", 120, A::kLeft, kSortAuthorName, false},
}};

// Only zero is blanked: 12 gives "12", and a negative value would still be shown.
std::string NonZeroText(int32_t count) {
    return count == 0 ? std::string() : std::to_string(count);
}

}  // namespace

const std::array<ConversationColumn, kConversationColumnCount>& ConversationColumns() {
    return kColumns;
}

std::string ConversationCellText(const tRegKovraConversa& row, int column, bool archived) {
    switch (column) {
        case kColumnLastUpdate:
            // A time of 0 means there is none, so the cell stays empty instead of showing a date
            // made from zero.
            if (row.LastMessage == 0) return {};
            return DateText(false, row.LastMessage) + "  " + TimeText(true, row.LastMessage);
        case kColumnMessages:
            return NonZeroText(row.MessageCount);
        case kColumnUnread:
            // An archive leaves this cell empty whatever the row's own unread count says.
            return archived ? std::string() : NonZeroText(row.Unread());
        case kColumnCompanyName:
            return row.Company.Name;
        case kColumnCompany:
            return NonZeroText(row.Company.Code);
        case kColumnDepartment:
            return tIDsArqDivDepto::Instance().TextOf(row.Department);
        case kColumnSubject:
            // Unlike the counts and the company code, subject code 0 is shown as "0".
            return std::to_string(row.SubjectCode);
        case kColumnSubjectText:
            return row.SubjectText;
        case kColumnComplement:
            return row.SubjectComplement;
        case kColumnPeriod:
            return PeriodText(row.Year, row.Month, row.Day);
        case kColumnDisplayName:
            return row.Company.DisplayName;
        case kColumnIdentifier:
            return row.Company.Identifier;
        case kColumnCreated:
            if (row.Created == 0) return {};
            return DateText(false, row.Created) + "  " + TimeText(false, row.Created);
        case kColumnAuthor:
            return row.Author;
        case kColumnAuthorName:
            return row.AuthorName;
        default:
            return {};
    }
}

bool ConversationCellBold(const tRegKovraConversa& row, int column, bool archived) {
    // The range check must precede the table access: -1 or 15 would index outside the 15 entries.
    // ConversationCellText handles such columns through its default case.
    if (archived || column < 0 || column >= kConversationColumnCount) return false;
    return kColumns[static_cast<size_t>(column)].BoldWhenUnread && row.Unread() > 0;
}

std::string ConversationDepartmentPicture(const tRegKovraConversa& row) {
    return tIDsArqDivDepto::Instance().ImageNameOf(row.Department);
}

std::string UnreadHeaderCaption(int32_t total) {
    // Negative totals are treated as 0. From 1 up the number is shown, and PluralWord gets true
    // only from 2 up.
    if (total <= 0) return "N\xE3o Lida";
    return "(" + std::to_string(total) + ") N\xE3o " + PluralWord("Lida", total > 1);
}

std::string SectionButtonCaption(std::string_view base, int32_t total) {
    std::string caption(base);
    // Without unread messages the base is returned unchanged, so a caption set earlier with a
    // number loses it on the next call.
    if (total > 0) caption += " (" + std::to_string(total) + ")";
    return caption;
}

}  // namespace kovra

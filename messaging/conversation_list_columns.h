#pragma once
// The columns of a conversation list: captions, design widths (pixels at 96
// dpi), alignment, the sort mode a header click chooses, and the text of each
// cell; plus the captions that carry unread totals (the "Não Lidas" header
// and the section buttons).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/kovra_reg_conversa.h"

namespace kovra {

enum class CellAlignment { kLeft, kRight, kCentre };

struct ConversationColumn {
    std::string_view Caption;
    int Width = 0;
    CellAlignment Alignment = CellAlignment::kLeft;
    int32_t SortMode = 0;  // 0: a click on the header does not sort
    bool BoldWhenUnread = false;
};

enum ConversationColumnIndex : int {
    kColumnLastUpdate = 0,
    kColumnMessages,
    kColumnUnread,
    kColumnCompanyName,
    kColumnCompany,
    kColumnDepartment,
    kColumnSubject,
    kColumnSubjectText,
    kColumnComplement,
    kColumnPeriod,
    kColumnDisplayName,
    kColumnIdentifier,
    kColumnCreated,
    kColumnAuthor,
    kColumnAuthorName,
    kConversationColumnCount
};

const std::array<ConversationColumn, kConversationColumnCount>& ConversationColumns();

// The cell's text (cp1252). Counts of 0 and company 0 are empty; the unread
// count is always empty in an archive.
std::string ConversationCellText(const tRegKovraConversa& row, int column, bool archived);
// Whether the row's cell is drawn in bold: rows with unread messages, columns
// "Mensagens" to "Assunto-Descrição", never in an archive.
bool ConversationCellBold(const tRegKovraConversa& row, int column, bool archived);
// The department's picture name, empty for none.
std::string ConversationDepartmentPicture(const tRegKovraConversa& row);

// "(3) Não Lidas", "(1) Não Lida", or "Não Lida" when the total is 0.
std::string UnreadHeaderCaption(int32_t total);
// "&Mensagens (3)" when the total is above 0 (shown in bold), else the base.
std::string SectionButtonCaption(std::string_view base, int32_t total);

}  // namespace kovra

/*
 * Derives from a conversation record the strings it is identified, ordered and grouped by, and
 * decides who may see it. Numbers are padded to a fixed width so that plain text comparison gives
 * their numeric order. The partial key is the beginning of the full key, and a group text is the
 * beginning of the sort key of the same mode, so the two members of each pair have to change
 * together. Nothing is cached: every call works from the record's current fields.
 */
#include "messaging/kovra_reg_conversa.h"

#include <algorithm>
#include <cstdio>

#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_usuario_logado.h"

namespace kovra {

namespace {

// The width is a minimum: a number with more digits is written in full and lengthens the text.
// ZeroPadded(7, 6) gives "000007".
std::string ZeroPadded(long long number, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, number);
    return text;
}

// Leading blanks make text order follow the number: at width 10, 9 sorts before 10 because a blank
// compares lower than "1".
std::string RightAligned(long long number, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, number);
    return text;
}

std::string PeriodDigits(const tRegKovraConversa& c) {
    return ZeroPadded(c.Year, 4) + ZeroPadded(c.Month, 2) + ZeroPadded(c.Day, 2);
}

// The author key cut, or left-padded with "0", to 11 characters.
std::string AuthorPart(std::string_view author) {
    const auto width = static_cast<size_t>(tRegKovraConversa::kAuthorCapacity);
    if (author.size() >= width) return std::string(author.substr(0, width));
    // An author "123" becomes "00000000123", which keeps the creation stamp at the same distance
    // from the end of the partial key.
    return std::string(width - author.size(), '0') + std::string(author);
}

// Seventeen digits down to the millisecond, so two conversations the same author opens within one
// second on the same subject, company and period still get different keys.
std::string StampDigits(double when) {
    const DateTimeParts p = PartsOfDateTime(when);
    return ZeroPadded(p.Year, 4) + ZeroPadded(p.Month, 2) + ZeroPadded(p.Day, 2) +
           ZeroPadded(p.Hour, 2) + ZeroPadded(p.Minute, 2) + ZeroPadded(p.Second, 2) +
           ZeroPadded(p.Millisecond, 3);
}

std::string CreationStamp(const tRegKovraConversa& c) {
    return DateText(true, c.Created) + TimeText(true, c.Created);
}

}  // namespace

int32_t tRegKovraConversa::Unread() const {
    return std::max(0, MessageCount - SeenCount);
}

std::string PartialConversationKey(std::string_view prefix, const tRegKovraConversa& c) {
    // Subject 12, company 345 and March 2024 without a day give prefix_000012_000345_20240300_.
    // The closing "_" ends the period, so the text can serve as a prefix of full keys.
    return std::string(prefix) + "_" + ZeroPadded(c.SubjectCode, 6) + "_" +
           ZeroPadded(c.Company.Code, 6) + "_" + PeriodDigits(c) + "_";
}

std::string ConversationKey(std::string_view prefix, const tRegKovraConversa& c) {
    return PartialConversationKey(prefix, c) + AuthorPart(c.Author) + "_" + StampDigits(c.Created);
}

std::string PeriodText(int year, int month, int day) {
    std::string text;
    if (day != 0) text = ZeroPadded(day, 2);
    // Year 2024, month 3 and day 0 give "03/2024": without a day no slash is put before the month.
    if (month != 0) text += (day != 0 ? "/" : "") + ZeroPadded(month, 2);
    if (year != 0) text += (month != 0 ? "/" : "") + ZeroPadded(year, 4);
    return text;
}

// Most modes append the creation stamp, which puts conversations with equal leading values in
// order of creation. The period mode uses the subject text for this instead, and the last-message
// mode adds nothing.
std::string ConversationSortKey(const tRegKovraConversa& c, int32_t mode) {
    switch (mode) {
        case kSortCreated:
            return CreationStamp(c);
        case kSortSubjectCode:
            return RightAligned(c.SubjectCode, 10) + CreationStamp(c);
        case kSortSubjectText:
            return UpperText(c.SubjectText) + UpperText(c.SubjectComplement) + CreationStamp(c);
        case kSortComplement:
            return UpperText(c.SubjectComplement) + CreationStamp(c);
        case kSortDepartment:
            return RightAligned(c.Department, 2) + PeriodDigits(c) + CreationStamp(c) +
                   UpperText(c.SubjectText);
        case kSortPeriod:
            return PeriodDigits(c) + UpperText(c.SubjectText);
        case kSortAuthor:
            return c.Author + CreationStamp(c);
        case kSortAuthorName:
            return UpperText(c.AuthorName) + CreationStamp(c);
        case kSortCompanyCode:
            return RightAligned(c.Company.Code, 10) + CreationStamp(c);
        case kSortCompanyName:
            return UpperText(c.Company.Name) + CreationStamp(c);
        case kSortDisplayName:
            return UpperText(c.Company.DisplayName) + CreationStamp(c);
        case kSortIdentifier:
            return UpperText(c.Company.Identifier) + CreationStamp(c);
        case kSortLastMessage:
            return DateText(true, c.LastMessage) + TimeText(true, c.LastMessage);
        default:
            // The key mode and any unknown mode both land here.
            return c.Key;
    }
}

// Each case repeats the leading part of the matching case in ConversationSortKey. For the two date
// modes that is the date without the time, so all conversations of one day share a group.
std::string ConversationGroupText(const tRegKovraConversa& c, int32_t mode) {
    switch (mode) {
        case kSortCreated:
            return DateText(true, c.Created);
        case kSortSubjectCode:
            return RightAligned(c.SubjectCode, 10);
        case kSortSubjectText:
            return UpperText(c.SubjectText);
        case kSortComplement:
            return UpperText(c.SubjectComplement);
        case kSortDepartment:
            return RightAligned(c.Department, 2);
        case kSortPeriod:
            return PeriodDigits(c);
        case kSortAuthor:
            return c.Author;
        case kSortAuthorName:
            return UpperText(c.AuthorName);
        case kSortCompanyCode:
            return RightAligned(c.Company.Code, 10);
        case kSortCompanyName:
            return UpperText(c.Company.Name);
        case kSortDisplayName:
            return UpperText(c.Company.DisplayName);
        case kSortIdentifier:
            return UpperText(c.Company.Identifier);
        case kSortLastMessage:
            return DateText(true, c.LastMessage);
        default:
            return {};
    }
}

bool VisibleToUser(const tRegKovraConversa& c, const tKovraUsuarioLogado& user) {
    const std::string userKey = Trim(user.User.Key);
    // The check for an empty key keeps a user who is not logged in from matching a conversation
    // whose author is blank.
    if (!userKey.empty() && Trim(c.Author) == userKey) return true;
    const int32_t bit = DepartmentBit(c.Department);
    // A department without a bit hides the conversation from everyone but its author, whatever
    // departments the user has.
    if (bit == 0 || (user.Departments & bit) == 0) return false;
    return user.Companies.IndexOfCode(c.Company.Code) >= 0;
}

}  // namespace kovra

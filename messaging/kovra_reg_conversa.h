#pragma once
// A conversation ("tópico") as the model handles it, and the texts derived
// from it: its key and partial key, the sort and group texts of the
// conversation blocks' fourteen sort modes, the period shown to the user, and
// whether a user may see it.

#include <cstdint>
#include <string>
#include <string_view>

#include "masterdata/bloco_reg_kovra_empresa.h"

namespace kovra {

class tKovraUsuarioLogado;

struct tRegKovraConversa {
    static constexpr int32_t kSubjectCapacity = 128;
    static constexpr int32_t kComplementCapacity = 128;
    static constexpr int32_t kAuthorCapacity = 11;
    static constexpr int32_t kAuthorNameCapacity = 100;

    int32_t Handle = 0;
    int32_t Id = 0;
    std::string Key;
    double Created = 0;
    int32_t SubjectCode = 0;
    std::string SubjectText;
    std::string SubjectComplement;
    int16_t Department = 0;
    int16_t Year = 0;  // 0 = not given, as month and day
    uint8_t Month = 0;
    uint8_t Day = 0;
    std::string Author;  // user key
    std::string AuthorName;
    tKovraEmpresa Company;
    int32_t MessageCount = 0;
    double LastMessage = 0;
    // Not stored: filled when a section is loaded, and for display.
    int32_t SeenCount = 0;
    bool Shade = false;

    // Message count minus seen count, never below 0.
    int32_t Unread() const;

    bool operator==(const tRegKovraConversa&) const = default;
};

// Sort modes of the conversation blocks.
enum ConversationSortMode : int32_t {
    kSortCreated = 1,
    kSortSubjectCode = 2,
    kSortSubjectText = 3,
    kSortComplement = 4,
    kSortDepartment = 5,
    kSortPeriod = 6,
    kSortAuthor = 7,
    kSortAuthorName = 8,
    kSortCompanyCode = 9,
    kSortCompanyName = 10,
    kSortDisplayName = 11,
    kSortIdentifier = 12,
    kSortLastMessage = 13,  // the default
    kSortKey = 14,
};

// prefix_ssssss_cccccc_yyyymmdd_ (the partial key: one subject, company and
// period) followed by the author key in 11 characters, "_" and the creation
// stamp yyyymmddhhmmsszzz.
std::string ConversationKey(std::string_view prefix, const tRegKovraConversa& conversation);
std::string PartialConversationKey(std::string_view prefix, const tRegKovraConversa& conversation);

// Day, month and year that are not 0, "/" only between two present parts.
std::string PeriodText(int year, int month, int day);

std::string ConversationSortKey(const tRegKovraConversa& conversation, int32_t mode);
// Empty for the modes that have no groups.
std::string ConversationGroupText(const tRegKovraConversa& conversation, int32_t mode);

// The author always; anyone else only when the department's bit is among his
// departments and the company among his companies.
bool VisibleToUser(const tRegKovraConversa& conversation, const tKovraUsuarioLogado& user);

}  // namespace kovra

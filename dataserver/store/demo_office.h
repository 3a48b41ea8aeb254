// The parts of the demo office, shared by its writers: the companies and the
// users that every part refers to, the user key, the folder numbers of the
// file store, and a small PDF maker for the stored documents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::server {
class BlockTable;
}

namespace kovra::server::demo {

struct DemoCompany {
    std::int32_t Code;
    const char* Name;
    const char* FantasyName;  // may be blank: the display name is then the name
    const char* CnpjRoot;     // 12 digits; the check digits are computed
    const char* City;
    const char* State;
    const char* Activity;
};

struct DemoUser {
    int Number;
    const char* Name;
    const char* Password;
    int Profile;
    std::uint8_t Departments;
};

const std::vector<DemoCompany>& Companies();
const std::vector<DemoUser>& Users();
const DemoCompany& CompanyByCode(std::int32_t code);
const DemoUser& UserByNumber(int number);

std::string CnpjOf(const DemoCompany& company);
// The fantasy name, or the name when it is blank.
std::string DisplayName(const DemoCompany& company);
// "USRCTB" and the number in 5 digits.
std::string UserKey(int number);
// The number in `width` digits, zero-padded.
std::string Digits(long long number, int width);

// The table at the client path under `root`, its folders created.
std::unique_ptr<BlockTable> OpenTable(const std::filesystem::path& root, const std::string& name,
                                      const std::string& clientFile);
// A date-time of the demo's calendar.
double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
          int millisecond = 0);

// yyyymmddhhmmsszzz: the stamp inside conversation and stored-file keys.
std::string PostingDigits(double when);

// A one-page PDF showing the lines (cp1252).
std::string DemoPdf(const std::vector<std::string>& lines);

// The key of a stored document that a demo message links to.
std::string LinkedDocumentKey();

void WriteMasterData(const std::filesystem::path& root);
void WriteFileStore(const std::filesystem::path& root);
void WriteConversations(const std::filesystem::path& root);

}  // namespace kovra::server::demo

#pragma once
// The command line of kovra-cli, read into plain values. Parsing only checks
// the shape of what was typed (known options, numbers where numbers go, the
// number of words a command takes); the system's rules run later, on the
// data server's data. Texts stay as typed (UTF-8): the program converts them
// once, when it uses them.
//
// The password is never an argument: it comes from KOVRA_PASSWORD or a
// prompt.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::cli {

enum class Command {
    kHelp,
    kStatus,
    kCompanies,
    kTopics,
    kRead,
    kPost,
    kNewTopic,
    kSearch,
    kDownload,
    kLibrary,
    kFetch,
    kPostDocument,
    kSubjects,
    kIdentifiers,
    kArchives,
    kArchive,
    kDelete,
    kChangeSubject,
    kCompany,
};

// A reference period as typed: YYYY, YYYY-MM or YYYY-MM-DD; absent parts are 0.
struct Period {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    bool operator==(const Period&) const = default;
};

struct Arguments {
    Command Which = Command::kHelp;
    // kHelp: the command whose usage was asked for ("COMMAND --help"); empty
    // for the whole usage.
    std::string HelpFor;
    // Nothing at all was typed: the usage goes to standard error as a mistake.
    bool Bare = false;
    // The command's own words, in order (section, key, text, ...).
    std::vector<std::string> Words;

    std::optional<std::string> Server;
    std::optional<int> Port;
    std::optional<std::string> User;
    std::optional<std::string> Company;
    bool Json = false;
    bool Yes = false;
    // Print on standard error the requests and round trips the command took.
    bool Timing = false;

    std::vector<std::string> Attach;
    // post: the text comes from this file ("-": standard input).
    std::optional<std::string> TextFile;
    int32_t ReplyTo = 0;
    // new-topic: the subject; post-document: a subject other than the
    // identifier's (0: none, so no announcement).
    std::optional<int32_t> Subject;
    int32_t Identifier = 0;
    std::optional<Period> ReferencePeriod;
    std::string Complement;
    std::string Description;
    // topics: the list window's filters.
    bool UnreadOnly = false;
    bool CurrentCompany = false;
    // library: only the stored files of this identifier (0: all).
    int32_t LibraryIdentifier = 0;
};

struct ParseResult {
    Arguments Args;
    // Empty when the line was understood; otherwise what was wrong.
    std::string Error;
};

// argv without the program name.
ParseResult ParseArguments(const std::vector<std::string>& argv);

// Whether --json was given before any "--", so that a line that could not be
// read still answers in JSON.
bool AsksForJson(const std::vector<std::string>& argv);

// YYYY, YYYY-MM or YYYY-MM-DD with digits only; none for anything else.
std::optional<Period> ParsePeriod(std::string_view text);

// The section table named by mensagens|notificacoes|anuncios (accents and
// case do not matter) or 1|2|3; empty when the name is none of them.
std::string SectionTable(std::string_view typed);

// Fills what the options left open from the environment: KOVRA_USER and
// KOVRA_COMPANY (getenv is given, so tests need not touch the process's).
// Answers the mistake when one of them is not a number, else empty.
std::string ApplyEnvironment(Arguments& args,
                             const std::function<const char*(const char*)>& getenv);

// Whether the command works for a user (login) and for a company.
bool NeedsLogin(Command command);
bool NeedsCompany(Command command);
// Whether the command writes for the current company (a conversation opened
// or a document stored in its name): such a command needs a company that was
// chosen, never one taken by default among several.
bool WritesForCompany(Command command);

// The usage text printed by "help" and "--help".
std::string UsageText();
// One command's usage ("COMMAND --help"); the whole usage for an unknown one.
std::string CommandUsageText(std::string_view command);
// The line printed under a mistake.
std::string UsageHint();

}  // namespace kovra::cli

/*
 * Turns the words of a command line into an Arguments value or one error text, and writes the help
 * from the same table of commands. ParseArguments hands the list to a LineReader, which separates
 * options from words in one pass and then checks the command, its word count, its options and the
 * words' contents, in that order. ApplyEnvironment fills in a user or company that the line left
 * open, so it has to run after the parsing. The small predicates at the end tell the caller what a
 * command needs before it can run.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "cli/terminal_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_conversas_ctb.h"

namespace kovra::cli {

namespace {

// One bit for each option that belongs to particular commands, so that the options seen on a line
// can be compared with a command's allowed and required sets by masks. The common options, such as
// --json, have no bit and are accepted with every command.
enum Option : unsigned {
    kAttach = 1u << 0,
    kReply = 1u << 1,
    kSubject = 1u << 2,
    kPeriod = 1u << 3,
    kComplement = 1u << 4,
    kIdentifier = 1u << 5,
    kDescription = 1u << 6,
    kTextFile = 1u << 7,
    kUnread = 1u << 8,
    kCurrentCompany = 1u << 9,
};

// Options that take no value.
constexpr unsigned kFlags = kUnread | kCurrentCompany;

// What one command accepts. The word limits count what follows the command's name, without the
// options: post takes 2 or 3, the section, the key and a text that is left out with --text-file.
struct CommandShape {
    std::string_view Name;
    Command Which;
    std::size_t MinWords;
    std::size_t MaxWords;
    unsigned Allowed;   // options of its own
    unsigned Required;  // of those, the ones it cannot do without
    // Makes Words look the first word up with SectionTable, and adds the line about sections to
    // the command's usage.
    bool FirstIsSection;
    // Whether the word after the section is a conversation's key.
    bool TakesKey;
    std::string_view Synopsis;
    std::string_view Summary;
};

// The help lists the commands in this order. A row whose first word is a section needs MinWords of
// at least 1, and one that takes a key at least 2, because Words reads those positions without
// testing the count again; search, with its optional section, is handled there by its own rule.
constexpr CommandShape kCommands[] = {
    {"help", Command::kHelp, 0, 1, 0, 0, false, false, "help [COMMAND]", "this text"},
    {"status", Command::kStatus, 0, 0, 0, 0, false, false, "status",
     "the connection's status lines"},
    {"companies", Command::kCompanies, 0, 0, 0, 0, false, false, "companies",
     "the companies the user may work for"},
    {"company", Command::kCompany, 0, 2, 0, 0, false, false, "company [use CODE]",
     "the company remembered for the user on this workstation; \"use CODE\" remembers "
     "another"},
    {"subjects", Command::kSubjects, 0, 0, 0, 0, false, false, "subjects",
     "the subjects new-topic offers the user, with department and periodicity"},
    {"identifiers", Command::kIdentifiers, 0, 0, 0, 0, false, false, "identifiers",
     "the file identifiers post-document takes, with department and periodicity"},
    {"topics", Command::kTopics, 1, 1, kUnread | kCurrentCompany, 0, true, false,
     "topics SECTION [--unread] [--current-company]",
     "conversations of a section, newest first, with unread counts"},
    {"archives", Command::kArchives, 1, 1, 0, 0, true, false, "archives SECTION",
     "the archived conversations of a section"},
    {"read", Command::kRead, 2, 2, 0, 0, true, true, "read SECTION TOPIC-KEY",
     "the messages of a conversation (marks them seen, except in anuncios)"},
    {"post", Command::kPost, 2, 3, kAttach | kReply | kTextFile, 0, true, true,
     "post SECTION TOPIC-KEY TEXT|- [--text-file FILE] [--attach FILE ...] [--reply N]",
     "a message (TEXT \"-\": read from standard input)"},
    {"new-topic", Command::kNewTopic, 1, 1, kSubject | kPeriod | kComplement, kSubject | kPeriod,
     true, false, "new-topic SECTION --subject N --period YYYY[-MM[-DD]] [--complement TEXT]",
     "opens a conversation"},
    {"change-subject", Command::kChangeSubject, 2, 2, kComplement, kComplement, true, true,
     "change-subject SECTION TOPIC-KEY --complement TEXT",
     "changes the complement of the user's own conversation"},
    {"delete", Command::kDelete, 2, 2, 0, 0, true, true, "delete SECTION TOPIC-KEY",
     "deletes the user's own conversation without messages (asks: --yes)"},
    {"archive", Command::kArchive, 2, 2, 0, 0, true, true, "archive SECTION TOPIC-KEY",
     "moves a conversation into the section's archive (asks: --yes)"},
    {"search", Command::kSearch, 1, 2, 0, 0, true, false, "search [SECTION] TEXT",
     "messages holding TEXT in the section's conversations (without SECTION: in every "
     "section)"},
    {"download", Command::kDownload, 4, 5, 0, 0, true, true,
     "download SECTION TOPIC-KEY MESSAGE ATTACHMENT [DIR]",
     "saves one attachment (MESSAGE as read prints it: 1 or #1)"},
    {"library", Command::kLibrary, 0, 0, kIdentifier, 0, false, false, "library [--identifier N]",
     "the stored documents of the current company"},
    {"fetch", Command::kFetch, 1, 2, 0, 0, false, false, "fetch KEY [DIR]",
     "downloads one stored document"},
    {"post-document", Command::kPostDocument, 1, 1, kIdentifier | kPeriod | kDescription | kSubject,
     kIdentifier | kPeriod, false, false,
     "post-document FILE --identifier N --period YYYY[-MM[-DD]] [--description TEXT] "
     "[--subject N]",
     "stores a document; announces it under the identifier's subject unless another (0: "
     "none) is given"},
};

struct OptionName {
    std::string_view Name;
    unsigned Bit;
};

// A new option with a value also needs a case in OwnValue, whose default would store it as the
// description. One without a value needs its bit in kFlags and a line in Flag.
constexpr OptionName kOwnOptions[] = {
    {"--attach", kAttach},           {"--reply", kReply},
    {"--subject", kSubject},         {"--period", kPeriod},
    {"--complement", kComplement},   {"--identifier", kIdentifier},
    {"--description", kDescription}, {"--text-file", kTextFile},
    {"--unread", kUnread},           {"--current-company", kCurrentCompany},
};

// CommonValue treats whatever is not one of the first three as --company, so another name here
// needs a branch there.
constexpr std::string_view kCommonValued[] = {"--server", "--port", "--user", "--company"};
constexpr std::string_view kCommonFlags[] = {"--json", "--yes", "--timing", "--help", "-h"};

template <typename List>
bool Listed(const List& list, std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Matches the exact spelling, letter case included. The result points into the constant table, or
// is null for an unknown name.
const CommandShape* FindCommand(std::string_view name) {
    for (const CommandShape& shape : kCommands) {
        if (shape.Name == name) return &shape;
    }
    return nullptr;
}

// Zero means that the name is no command's own option; Option relies on this to tell common and
// unknown names apart.
unsigned OwnOptionBit(std::string_view name) {
    for (const OptionName& option : kOwnOptions) {
        if (option.Name == name) return option.Bit;
    }
    return 0;
}

// Ten digits fit in int64_t with room to spare, so a number too large for int32_t still parses and
// the caller can compare it with its own limit. The whole text has to be consumed: "12a" fails, as
// do an empty text and a negative number.
std::optional<int64_t> Digits(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Accepts 1 to INT32_MAX and leaves out untouched otherwise: 2147483648 passes Digits and is
// refused here.
bool PositiveInt(std::string_view text, int32_t& out) {
    const auto value = Digits(text);
    if (!value || *value < 1 || *value > INT32_MAX) return false;
    out = static_cast<int32_t>(*value);
    return true;
}

// A number as typed for --user and --company: digits only; the rules judge
// its value.
bool NumberWord(std::string_view text) {
    return Digits(text).has_value();
}

// A message number as typed, or as read prints it ("#12").
std::string_view MessageNumber(std::string_view typed) {
    if (typed.starts_with('#')) typed.remove_prefix(1);
    return typed;
}

// What a missing or empty topic key most likely means: the shell took a
// key that begins with "$" for its own variables.
std::string MissingKey(std::string_view command) {
    return std::string(command) +
           ": the topic key is missing or empty; keys begin with $, which the shell expands "
           "unless the key is in single quotes: " +
           std::string(command) + " mensagens '$CNV$_...'";
}

// Reads the options and words of the line, in any order.
class LineReader {
  public:
    // Holds a reference, so the list must outlive the reader. A reader serves one line, because
    // Read does not reset the marks it gathers.
    explicit LineReader(const std::vector<std::string>& argv) : argv_(argv) {}

    // Options take effect as they are met, but the words are judged only after the whole line,
    // since a later option can change what they mean. An empty result is success; after an error
    // args may be partly filled.
    std::string Read(Arguments& args) {
        std::vector<std::string> words;
        for (i_ = 0; i_ < argv_.size(); ++i_) {
            const std::string& item = argv_[i_];
            // A lone "-" is a word because post takes it as its text. After "--" every item is a
            // word, which lets a text begin with a dash.
            if (optionsEnded_ || item == "-" || !item.starts_with("-")) {
                words.push_back(item);
            } else if (item == "--") {
                optionsEnded_ = true;
            } else if (std::string error = Option(item, args); !error.empty()) {
                return error;
            }
        }
        return Shape(words, args);
    }

  private:
    // The option's value: after "=", or the next item.
    bool Value(std::string_view name, const std::string& item, std::string& value) {
        // The name was cut at the "=", so a longer item has a value attached: "--port=499" gives
        // "499", and "--complement=" gives an empty value that still counts as given.
        if (item.size() > name.size()) {
            value = item.substr(name.size() + 1);
            return true;
        }
        if (i_ + 1 >= argv_.size()) return false;
        // Taken whatever it looks like: "--complement --yes" makes "--yes" the complement and
        // answers no question. Moving the index keeps Read from seeing the item again.
        value = argv_[++i_];
        return true;
    }

    std::string Option(const std::string& item, Arguments& args) {
        // Cuts at the first "=" only, so a value may contain more of them. Without one, find gives
        // npos and the whole item is the name.
        const std::string name = item.substr(0, item.find('='));
        const unsigned own = OwnOptionBit(name);
        if (!Listed(kCommonFlags, name) && !Listed(kCommonValued, name) && own == 0) {
            return "unknown option " + name;
        }
        if (Listed(kCommonFlags, name) || (own & kFlags) != 0) {
            // The lengths differ only when an "=" was typed, so "--json=1" is refused here.
            if (name.size() != item.size()) return "option " + name + " takes no value";
            Flag(name, own, args);
            return {};
        }
        std::string value;
        if (!Value(name, item, value)) return "option " + name + " needs a value";
        if (own != 0) {
            given_ |= own;
            return OwnValue(own, name, value, args);
        }
        return CommonValue(name, value, args);
    }

    void Flag(const std::string& name, unsigned own, Arguments& args) {
        // For a common flag own is 0 and this changes nothing, so Shape never counts it against a
        // command.
        given_ |= own;
        if (name == "--json") args.Json = true;
        if (name == "--yes") args.Yes = true;
        if (name == "--timing") args.Timing = true;
        // Only noted here; Shape acts on it once the words are known. Help therefore wins over
        // missing words or options, but not over a faulty option, which ends the reading before
        // Shape is reached.
        if (name == "--help" || name == "-h") help_ = true;
        if (own == kUnread) args.UnreadOnly = true;
        if (own == kCurrentCompany) args.CurrentCompany = true;
    }

    // The port becomes a number, while user and company stay as typed once they prove to be
    // numbers, leaving their meaning to later rules.
    static std::string CommonValue(const std::string& name, const std::string& value,
                                   Arguments& args) {
        int32_t number = 0;
        if (name == "--server") {
            args.Server = value;
        } else if (name == "--port") {
            if (!PositiveInt(value, number) || number > 65535) return "--port needs 1 to 65535";
            args.Port = number;
        } else if (name == "--user") {
            if (!NumberWord(value)) return "--user needs a user number";
            args.User = value;
        } else {
            if (!NumberWord(value)) return "--company needs a company code";
            args.Company = value;
        }
        return {};
    }

    // Repeated --attach options add up in the order typed; for the others the last value stands.
    // An empty text means that the value was accepted.
    static std::string OwnValue(unsigned bit, const std::string& name, const std::string& value,
                                Arguments& args) {
        switch (bit) {
            case kAttach:
                args.Attach.push_back(value);
                return {};
            case kReply:
                return PositiveInt(MessageNumber(value), args.ReplyTo)
                           ? ""
                           : name + " needs a message number";
            case kSubject: {
                // Zero passes here, unlike in PositiveInt, because post-document takes "--subject
                // 0" to mean no announcement.
                const auto code = Digits(value);
                if (!code || *code > INT32_MAX) return name + " needs a subject code";
                args.Subject = static_cast<int32_t>(*code);
                return {};
            }
            case kIdentifier:
                return PositiveInt(value, args.Identifier) ? ""
                                                           : name + " needs an identifier code";
            case kPeriod:
                args.ReferencePeriod = ParsePeriod(value);
                return args.ReferencePeriod ? "" : name + " needs YYYY, YYYY-MM or YYYY-MM-DD";
            case kComplement:
                args.Complement = value;
                return {};
            case kTextFile:
                if (value.empty()) return name + " needs a file name";
                args.TextFile = value;
                return {};
            default:
                args.Description = value;
                return {};
        }
    }

    // Takes the first word as the command and checks from the general to the particular. The order
    // matters: help comes before the checks it should be spared, and Words may index freely
    // because the count has already passed.
    std::string Shape(std::vector<std::string>& words, Arguments& args) {
        // Tells a line without a command from a request for help, since both end up as kHelp. A
        // line that holds nothing but options, such as "--json", counts as bare too.
        if (words.empty() && !help_) args.Bare = true;
        const CommandShape* shape = words.empty() ? nullptr : FindCommand(words.front());
        if (help_ || words.empty() || (shape != nullptr && shape->Which == Command::kHelp)) {
            return Help(words, shape, args);
        }
        if (shape == nullptr) return "unknown command " + words.front();
        args.Which = shape->Which;
        args.Words.assign(words.begin() + 1, words.end());
        const std::string name(shape->Name);
        // The shell drops an unquoted key that expands to nothing, so "read mensagens $CNV" can
        // arrive with the section alone. The hint about quoting is then more use than a complaint
        // about the count.
        if (shape->TakesKey && args.Words.size() == 1) return MissingKey(name);
        if (args.Words.size() < shape->MinWords || args.Words.size() > shape->MaxWords) {
            return name + ": wrong number of arguments";
        }
        // Makes "#1", as read prints it, arrive as "1" for the number test in Words and for
        // whoever uses the argument later. Index 2 exists, since download has at least four words
        // by now.
        if (shape->Which == Command::kDownload) {
            args.Words[2] = std::string(MessageNumber(args.Words[2]));
        }
        // Keeps the bits given but not allowed: --reply with read leaves kReply over, and the line
        // is refused.
        if ((given_ & ~shape->Allowed) != 0) return name + ": option not valid here";
        // Keeps the bits required but not given: new-topic with --subject alone leaves kPeriod
        // over.
        if ((shape->Required & ~given_) != 0) return name + ": a required option is missing";
        return Words(*shape, args);
    }

    // Both "read --help" and "help read" set HelpFor to "read"; a bare line or "help" alone leaves
    // it unset for the general text. An unknown name is an error in either form, not a reason to
    // show everything.
    static std::string Help(const std::vector<std::string>& words, const CommandShape* shape,
                            Arguments& args) {
        args.Which = Command::kHelp;
        // "COMMAND --help" and "help COMMAND".
        if (shape != nullptr && shape->Which != Command::kHelp) {
            args.HelpFor = shape->Name;
        } else if (words.size() > 1) {
            if (FindCommand(words[1]) == nullptr) return "unknown command " + words[1];
            args.HelpFor = words[1];
        } else if (!words.empty() && shape == nullptr) {
            return "unknown command " + words.front();
        }
        return {};
    }

    // Checks what the counts and masks cannot express, and gives the first mistake found or an
    // empty text.
    std::string Words(const CommandShape& shape, const Arguments& args) const {
        const std::string name(shape.Name);
        // search TEXT: every section.
        const bool sectionGiven = shape.Which != Command::kSearch || args.Words.size() == 2;
        if (shape.FirstIsSection && sectionGiven && SectionTable(args.Words.front()).empty()) {
            return "unknown section " + args.Words.front();
        }
        // A key that the shell emptied inside double quotes still arrives as a word, so the count
        // was right and this is the test that catches it.
        if (shape.TakesKey && Trim(args.Words[1]).empty()) return MissingKey(name);
        if (shape.Which == Command::kFetch && Trim(args.Words[0]).empty()) {
            return "fetch: the key is empty";
        }
        if (shape.Which == Command::kSearch && Trim(args.Words.back()).empty()) {
            return "search: the text is blank";
        }
        // The table allows 0 to 2 words, so a lone "company use" gets this far and is refused
        // here.
        if (shape.Which == Command::kCompany && !args.Words.empty() &&
            (args.Words.size() != 2 || args.Words[0] != "use" || !NumberWord(args.Words[1]))) {
            return "company: give \"use CODE\" to remember a company, or nothing to show it";
        }
        int32_t number = 0;
        // The parsed number is discarded; this only proves that both words are positive, and they
        // stay texts in args.
        if (shape.Which == Command::kDownload &&
            (!PositiveInt(args.Words[2], number) || !PositiveInt(args.Words[3], number))) {
            return "download: MESSAGE and ATTACHMENT are numbers from 1";
        }
        if (shape.Which == Command::kPost) {
            // The text must have exactly one source: three words mean that TEXT is on the line,
            // two that --text-file has to supply it.
            const bool fromFile = (given_ & kTextFile) != 0;
            if (fromFile && args.Words.size() == 3) {
                return "post: the text is given twice (TEXT and --text-file)";
            }
            if (!fromFile && args.Words.size() == 2) return "post: wrong number of arguments";
        }
        return {};
    }

    const std::vector<std::string>& argv_;
    // A member and not a loop variable, because Value moves it on when an option's value is an
    // item of its own.
    std::size_t i_ = 0;
    bool optionsEnded_ = false;
    bool help_ = false;
    unsigned given_ = 0;
};

}  // namespace

// Test Error first: it is empty on success, and otherwise Args holds whatever was read before the
// mistake.
ParseResult ParseArguments(const std::vector<std::string>& argv) {
    ParseResult result;
    result.Error = LineReader(argv).Read(result.Args);
    return result;
}

// Takes one part for each turn and returns at the end of the text, so the parts not typed keep the
// defaults of Period. For "2024-03" the first turn reads 2024 and drops "2024-", and the second
// reads 3 and returns.
std::optional<Period> ParsePeriod(std::string_view text) {
    Period period;
    const std::size_t widths[] = {4, 2, 2};
    int* parts[] = {&period.Year, &period.Month, &period.Day};
    for (std::size_t n = 0; n < 3; ++n) {
        // Without a further dash find gives npos, which the minimum turns into the length of the
        // rest.
        const std::size_t end = std::min(text.find('-'), text.size());
        const std::string_view part = text.substr(0, end);
        // The width is exact, so "2024-3" fails, and so does "2024-", whose second part is empty.
        const auto value = part.size() == widths[n] ? Digits(part) : std::nullopt;
        if (!value) return std::nullopt;
        *parts[n] = static_cast<int>(*value);
        if (end == text.size()) return period;
        text.remove_prefix(end + 1);
    }
    // Reached when a dash follows the third part, as in "2024-03-05-1".
    return std::nullopt;
}

// Gives the table behind a section name or its number, or an empty text for an unknown one, which
// Words turns into an error. The input is trimmed and folded first, so names added here must be
// written in the same folded form, as capitals without accents.
std::string SectionTable(std::string_view typed) {
    const std::string name = FoldText(WireText(Trim(typed)), true, true);
    if (name == "1" || name == "MENSAGENS") {
        return std::string(tBlocoRegKovraConversasCtb::kMessages);
    }
    if (name == "2" || name == "NOTIFICACOES") {
        return std::string(tBlocoRegKovraConversasCtb::kNotifications);
    }
    if (name == "3" || name == "ANUNCIOS") {
        return std::string(tBlocoRegKovraConversasCtb::kAnnouncements);
    }
    return {};
}

// The command line wins: a field that already has a value is skipped, and its variable is not even
// checked. An unset variable and an empty one count the same. The lookup is passed in, so a caller
// can supply values without touching the process's environment.
std::string ApplyEnvironment(Arguments& args,
                             const std::function<const char*(const char*)>& getenv) {
    std::string mistake;
    const auto fill = [&](std::optional<std::string>& field, const char* name, const char* what) {
        const char* value = getenv(name);
        if (field || value == nullptr || *value == '\0') return;
        // Keeps the first mistake only, so a wrong user number is reported before a wrong company
        // code.
        if (!NumberWord(value) && mistake.empty()) {
            mistake = std::string(name) + " is not " + what;
        }
        // Stored even when it is not a number; the returned text is what tells the caller not to
        // go on.
        field = value;
    };
    fill(args.User, "KOVRA_USER", "a user number");
    fill(args.Company, "KOVRA_COMPANY", "a company code");
    return mistake;
}

// Looks at the raw list, so that an error can be reported as JSON even when the parsing stopped
// before it reached --json. Like the parser, it ignores what follows "--".
bool AsksForJson(const std::vector<std::string>& argv) {
    for (const std::string& item : argv) {
        if (item == "--") return false;
        if (item == "--json") return true;
    }
    return false;
}

// Names the exceptions, so a new command asks for a login unless it is added here.
bool NeedsLogin(Command command) {
    return command != Command::kHelp && command != Command::kStatus;
}

// Builds on NeedsLogin, which already rules out help and status. A new command needs a company
// unless it is listed as an exception.
bool NeedsCompany(Command command) {
    return NeedsLogin(command) && command != Command::kCompanies && command != Command::kSubjects &&
           command != Command::kIdentifiers && command != Command::kCompany;
}

// The default is the other way round here: a new command that writes for a company has to be
// added. As the options text says, such commands refuse to guess the company when none was given
// or remembered.
bool WritesForCompany(Command command) {
    return command == Command::kNewTopic || command == Command::kPostDocument;
}

namespace {

constexpr std::string_view kSectionLine =
    "SECTION is mensagens, notificacoes or anuncios (or 1, 2, 3).\n";

// Ends both the general help and that of a single command. It is not derived from the option
// tables or from ApplyEnvironment, so a change to either has to be repeated here by hand.
constexpr std::string_view kOptionsText = R"(Options:
  --server HOST --port N   the data server (instead of the workstation settings)
  --user N                 office user number (or KOVRA_USER); the password comes
                           from KOVRA_PASSWORD or is asked for with echo off
  --company CODE           the company to work for in this command only (or
                           KOVRA_COMPANY); default: the one remembered with
                           "company use CODE", else the user's only company.
                           Reading without either shows the first company by
                           name; the commands that write for a company refuse
                           to guess.
  --json                   output for scripts
  --yes                    answer yes to the system's questions (default: no)
  --timing                 print on stderr the requests and round trips the command
                           took, and its time
  COMMAND --help           the usage of one command

Exit codes: 0 done, 1 refused by a rule (the system's message on stderr),
2 connection or data server failure, 64 a mistake on the command line.

Files:
  installation.ini         access token, server name and the way to the server
                           (TLS=1, TLS_PORT, TLS_FINGERPRINT, CHECK_ACCESS), as
                           "kovra-dataserver workstation-settings" writes it; in
                           $KOVRA_CONFIG_DIR, else $XDG_CONFIG_HOME/kovra, else
                           ~/.config/kovra (readable by its owner only)
  propriedadesclientedados.ini
                           SERVIDOR= and PORTA=, the data server's address and
                           port (default localhost 499); in $KOVRA_DATA_DIR,
                           else $XDG_DATA_HOME/kovra, else ~/.local/share/kovra
  The company remembered by "company use" is kept in the settings of the
  configuration folder, shared with Kovra's login.
)";

std::string CommandLine(const CommandShape& shape) {
    std::string line = "  " + std::string(shape.Synopsis) + "\n";
    line += "      " + std::string(shape.Summary) + "\n";
    return line;
}

}  // namespace

// Walks kCommands, so a new row appears in the help without a change here.
std::string UsageText() {
    std::string text = "usage: kovra-cli [options] COMMAND [arguments]\n\nCommands:\n";
    for (const CommandShape& shape : kCommands)
        text += CommandLine(shape);
    text += "\n" + std::string(kSectionLine) + "\n" + std::string(kOptionsText);
    return text;
}

// A name that is not in the table, an empty one included, falls back to the general help.
std::string CommandUsageText(std::string_view command) {
    const CommandShape* shape = FindCommand(command);
    if (shape == nullptr) return UsageText();
    std::string text = "usage: kovra-cli [options] " + std::string(shape->Synopsis) + "\n  " +
                       std::string(shape->Summary) + "\n";
    if (shape->FirstIsSection) text += "\n" + std::string(kSectionLine);
    return text + "\n" + std::string(kOptionsText);
}

std::string UsageHint() {
    return "Try 'kovra-cli --help' or 'kovra-cli COMMAND --help'.";
}

}  // namespace kovra::cli

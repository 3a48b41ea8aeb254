#include "cli/arguments.h"

#include <charconv>
#include <functional>

#include "cli/terminal_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_conversas_ctb.h"

namespace kovra::cli {

namespace {

enum Option : unsigned {
    kAttach = 1u << 0,
    kReply = 1u << 1,
    kSubject = 1u << 2,
    kPeriod = 1u << 3,
    kComplement = 1u << 4,
    kIdentifier = 1u << 5,
    kDescription = 1u << 6,
};

struct CommandShape {
    std::string_view Name;
    Command Which;
    std::size_t MinWords;
    std::size_t MaxWords;
    unsigned Allowed;   // options of its own
    unsigned Required;  // of those, the ones it cannot do without
    bool FirstIsSection;
};

constexpr CommandShape kCommands[] = {
    {"help", Command::kHelp, 0, 0, 0, 0, false},
    {"status", Command::kStatus, 0, 0, 0, 0, false},
    {"companies", Command::kCompanies, 0, 0, 0, 0, false},
    {"topics", Command::kTopics, 1, 1, 0, 0, true},
    {"read", Command::kRead, 2, 2, 0, 0, true},
    {"post", Command::kPost, 3, 3, kAttach | kReply, 0, true},
    {"new-topic", Command::kNewTopic, 1, 1, kSubject | kPeriod | kComplement, kSubject | kPeriod,
     true},
    {"search", Command::kSearch, 2, 2, 0, 0, true},
    {"download", Command::kDownload, 4, 5, 0, 0, true},
    {"library", Command::kLibrary, 0, 0, 0, 0, false},
    {"fetch", Command::kFetch, 1, 2, 0, 0, false},
    {"post-document", Command::kPostDocument, 1, 1, kIdentifier | kPeriod | kDescription | kSubject,
     kIdentifier | kPeriod, false},
};

struct OptionName {
    std::string_view Name;
    unsigned Bit;
};

constexpr OptionName kOwnOptions[] = {
    {"--attach", kAttach},           {"--reply", kReply},           {"--subject", kSubject},
    {"--period", kPeriod},           {"--complement", kComplement}, {"--identifier", kIdentifier},
    {"--description", kDescription},
};

const CommandShape* FindCommand(std::string_view name) {
    for (const CommandShape& shape : kCommands) {
        if (shape.Name == name) return &shape;
    }
    return nullptr;
}

unsigned OwnOptionBit(std::string_view name) {
    for (const OptionName& option : kOwnOptions) {
        if (option.Name == name) return option.Bit;
    }
    return 0;
}

std::optional<int64_t> Digits(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

bool PositiveInt(std::string_view text, int32_t& out) {
    const auto value = Digits(text);
    if (!value || *value < 1 || *value > INT32_MAX) return false;
    out = static_cast<int32_t>(*value);
    return true;
}

// Reads the options and words of the line, in any order.
class LineReader {
  public:
    explicit LineReader(const std::vector<std::string>& argv) : argv_(argv) {}

    std::string Read(Arguments& args) {
        std::vector<std::string> words;
        for (i_ = 0; i_ < argv_.size(); ++i_) {
            const std::string& item = argv_[i_];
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
        if (item.size() > name.size()) {
            value = item.substr(name.size() + 1);
            return true;
        }
        if (i_ + 1 >= argv_.size()) return false;
        value = argv_[++i_];
        return true;
    }

    std::string Option(const std::string& item, Arguments& args) {
        const std::string name = item.substr(0, item.find('='));
        if (name == "--json" || name == "--yes" || name == "--help" || name == "-h") {
            if (name.size() != item.size()) return "option " + name + " takes no value";
            if (name == "--json") args.Json = true;
            if (name == "--yes") args.Yes = true;
            if (name == "--help" || name == "-h") help_ = true;
            return {};
        }
        std::string value;
        if (!Value(name, item, value)) return "option " + name + " needs a value";
        return Valued(name, value, args);
    }

    std::string Valued(const std::string& name, const std::string& value, Arguments& args) {
        int32_t number = 0;
        if (name == "--server") {
            args.Server = value;
        } else if (name == "--port") {
            if (!PositiveInt(value, number) || number > 65535) return "--port needs 1 to 65535";
            args.Port = number;
        } else if (name == "--user") {
            args.User = value;
        } else if (name == "--company") {
            args.Company = value;
        } else if (const unsigned bit = OwnOptionBit(name); bit != 0) {
            given_ |= bit;
            return OwnValue(bit, name, value, args);
        } else {
            return "unknown option " + name;
        }
        return {};
    }

    static std::string OwnValue(unsigned bit, const std::string& name, const std::string& value,
                                Arguments& args) {
        switch (bit) {
            case kAttach:
                args.Attach.push_back(value);
                return {};
            case kReply:
                return PositiveInt(value, args.ReplyTo) ? "" : name + " needs a message number";
            case kSubject: {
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
            default:
                args.Description = value;
                return {};
        }
    }

    std::string Shape(std::vector<std::string>& words, Arguments& args) {
        if (help_ || words.empty()) {
            args.Which = Command::kHelp;
            return {};
        }
        const CommandShape* shape = FindCommand(words.front());
        if (shape == nullptr) return "unknown command " + words.front();
        args.Which = shape->Which;
        args.Words.assign(words.begin() + 1, words.end());
        const std::string name(shape->Name);
        if (args.Words.size() < shape->MinWords || args.Words.size() > shape->MaxWords) {
            return name + ": wrong number of arguments";
        }
        if ((given_ & ~shape->Allowed) != 0) return name + ": option not valid here";
        if ((shape->Required & ~given_) != 0) return name + ": a required option is missing";
        if (shape->FirstIsSection && SectionTable(args.Words.front()).empty()) {
            return "unknown section " + args.Words.front();
        }
        return {};
    }

    const std::vector<std::string>& argv_;
    std::size_t i_ = 0;
    bool optionsEnded_ = false;
    bool help_ = false;
    unsigned given_ = 0;
};

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& argv) {
    ParseResult result;
    result.Error = LineReader(argv).Read(result.Args);
    return result;
}

std::optional<Period> ParsePeriod(std::string_view text) {
    Period period;
    const std::size_t widths[] = {4, 2, 2};
    int* parts[] = {&period.Year, &period.Month, &period.Day};
    for (std::size_t n = 0; n < 3; ++n) {
        const std::size_t end = std::min(text.find('-'), text.size());
        const std::string_view part = text.substr(0, end);
        const auto value = part.size() == widths[n] ? Digits(part) : std::nullopt;
        if (!value) return std::nullopt;
        *parts[n] = static_cast<int>(*value);
        if (end == text.size()) return period;
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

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

void ApplyEnvironment(Arguments& args, const std::function<const char*(const char*)>& getenv) {
    const auto fill = [&](std::optional<std::string>& field, const char* name) {
        const char* value = getenv(name);
        if (!field && value != nullptr && *value != '\0') field = value;
    };
    fill(args.User, "KOVRA_USER");
    fill(args.Company, "KOVRA_COMPANY");
}

bool NeedsLogin(Command command) {
    return command != Command::kHelp && command != Command::kStatus;
}

bool NeedsCompany(Command command) {
    return NeedsLogin(command) && command != Command::kCompanies;
}

std::string UsageText() {
    return R"(usage: kovra-cli [options] COMMAND [arguments]

Commands:
  status                              the connection's status lines
  companies                           the companies the user may work for
  topics SECTION                      conversations of a section, newest first, with unread counts
  read SECTION TOPIC-KEY              the messages of a conversation (marks them seen)
  post SECTION TOPIC-KEY TEXT [--attach FILE ...] [--reply N]
  new-topic SECTION --subject N --period YYYY[-MM[-DD]] [--complement TEXT]
  search SECTION TEXT                 messages of the section's conversations holding TEXT
  download SECTION TOPIC-KEY MESSAGE ATTACHMENT [DIR]
  library                             the stored documents of the current company
  fetch KEY [DIR]                     downloads one stored document
  post-document FILE --identifier N --period YYYY[-MM[-DD]] [--description TEXT]
                [--subject N]             announces under the identifier's subject unless
                                          another (0: none) is given

SECTION is mensagens, notificacoes or anuncios (or 1, 2, 3).

Options:
  --server HOST --port N   the data server (instead of the workstation settings)
  --user N                 office user number (or KOVRA_USER); the password comes
                           from KOVRA_PASSWORD or is asked for with echo off
  --company CODE           the company to work for (or KOVRA_COMPANY; default: the
                           last one chosen on this workstation, else the first)
  --json                   output for scripts
  --yes                    answer yes to the system's questions (default: no)

Exit codes: 0 done, 1 refused by a rule (the system's message on stderr),
2 connection or data server failure, 64 a mistake on the command line.
)";
}

}  // namespace kovra::cli

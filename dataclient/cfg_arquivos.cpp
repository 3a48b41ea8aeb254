/*
 * Loads a whole file of name=value lines, from disk or through the data client, and then walks it,
 * passing lines and groups to virtual hooks. LoadConfig fills Lines and calls Parse. CurrentLine
 * is the cursor shared by the nested ParseUntilEnd calls: a group's call leaves it just past the
 * group's end line, where the outer call goes on.
 */
#include "dataclient/cfg_arquivos.h"

#include <fstream>
#include <iterator>

#include "dataclient/tcd.h"
#include "foundation/message_port.h"
#include "foundation/progress_indicator.h"
#include "foundation/text_rules.h"

namespace kovra {
namespace {

constexpr std::string_view kEndLine = "$FIM";
constexpr std::string_view kGroupLine = "$GRUPO";

}  // namespace

// Blank lines are kept, as line numbers depend on them: "a\r\n\nb" gives "a", "" and "b", the CR
// LF pair counting as one break.
std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(begin, i - begin));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    if (begin < text.size()) lines.emplace_back(text.substr(begin));
    return lines;
}

tCfgArquivos::tCfgArquivos(std::string fileName) : FileName(std::move(fileName)) {}

// The hooks do nothing by default, so a derived reader overrides just those it needs.
void tCfgArquivos::HandleLine(const std::string&, const std::string&, const std::string&) {}

void tCfgArquivos::BeginGroup(const std::string&, const std::string&) {}

void tCfgArquivos::EndGroup() {}

bool tCfgArquivos::ReadLines() {
    Lines.clear();
    if (Remote) {
        TCD* client = Client != nullptr ? Client : TCD::Global();
        return client != nullptr && client->ReadTextFile(FileName, Lines, Progress);
    }
    std::ifstream file(FileName, std::ios::binary);
    if (!file) return false;
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (file.bad()) return false;
    Lines = SplitTextLines(text);
    return true;
}

bool tCfgArquivos::LoadConfig(bool show) {
    CurrentLine = 0;
    if (!ReadLines()) {
        std::string text = "N\xE3o foi poss\xEDvel abrir o arquivo (" + FileName + ").";
        if (Remote) text += " ";
        if (Messages != nullptr) Messages->push_back(text);
        if (show && !IsBlank(text)) ShowInformation(text);
        return false;
    }
    Parse();
    return true;
}

void tCfgArquivos::SplitLine(const std::string& line) {
    // The first "=" splits the line, so "A=b=c" gives "A" and "b=c". Without one, the whole line
    // is the name and the value is empty. The value keeps its blanks.
    const size_t equals = line.find('=');
    std::string name = TrimLeft(line.substr(0, equals));
    if (UpperNames) name = Trim(UpperText(name));
    Name = std::move(name);
    Value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

// The count belongs to one nesting level, so lines inside a group do not add to the outer level's
// count.
void tCfgArquivos::Step(int32_t& sinceStep) {
    if (Progress == nullptr || ++sinceStep < ProgressStep) return;
    sinceStep = 0;
    Progress->SetPosition(CurrentLine);
}

void tCfgArquivos::ParseUntilEnd() {
    int32_t sinceStep = 0;
    while (CurrentLine < static_cast<int32_t>(Lines.size())) {
        // Copied, with the cursor already moved on, because Lines and CurrentLine are open to
        // change by the hooks.
        const std::string line = Lines[static_cast<size_t>(CurrentLine++)];
        Step(sinceStep);
        SplitLine(line);
        if (Name == kEndLine) return;
        if (Name == kGroupLine) {
            BeginGroup(Name, Value);
            // Also returns when the lines run out, so EndGroup is called even for a group that was
            // never closed.
            ParseUntilEnd();
            EndGroup();
            continue;
        }
        HandleLine(Name, Value, line);
    }
}

void tCfgArquivos::Parse() {
    if (Progress != nullptr) {
        Progress->Reset();
        Progress->SetMaximum(static_cast<int32_t>(Lines.size()));
    }
    if (Messages != nullptr) Messages->push_back("Analisando arquivo.");
    ParseUntilEnd();
    // Step skips the lines after the last full step; this brings the indicator to the final
    // position.
    if (Progress != nullptr) Progress->SetPosition(CurrentLine);
}

}  // namespace kovra

// status, companies and company: what the connection and the login give,
// and the company remembered for the user on this workstation.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/section_work.h"
#include "cli/terminal_text.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_login.h"

namespace kovra::cli {

// An inactive connection is a result here, not a failure: it is reported in the "active" field and
// the command still ends with kExitDone.
ExitCode RunStatus(CommandContext& context) {
    std::vector<std::string> lines;
    context.Work.Client().StatusLines(lines);
    Output& out = context.Out;
    for (const std::string& line : lines)
        out.Line(line);
    TCD& client = context.Work.Client();
    // The version goes through Key and Real because it is written as a real number, while the
    // other values use Field or Strings.
    out.Writer()
        .BeginObject()
        .Strings("status", lines)
        .Field("active", client.IsActive())
        .Field("serverName", client.ServerName())
        .Key("serverVersion")
        .Real(client.ServerVersion())
        .Field("serverDescription", Trim(client.ServerDescription()))
        .EndObject();
    return kExitDone;
}

// Works from the user record the session holds after login. With no companies the text has just
// the user line and the JSON an empty array.
ExitCode RunCompanies(CommandContext& context) {
    const tKovraUsuarioLogado& user = context.Work.User();
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    json.BeginObject()
        .Field("user", IntFromText(user.NumberText()))
        .Field("userName", user.User.Name)
        .Key("companies")
        .BeginArray();
    // \xE1 is one cp1252 byte, not the two bytes UTF-8 would take; texts built here must keep to
    // that encoding.
    out.Line("Usu\xE1rio : " + user.NumberText() + " - " + Trim(user.User.Name));
    for (int32_t i = 0; i < user.Companies.Count(); ++i) {
        const tKovraEmpresa company = user.Companies.Entry(i);
        out.Line(std::to_string(company.Code) + "\t" + Trim(company.Identifier) + "\t" +
                 Trim(company.Name) + "\t" + Trim(company.DisplayName));
        json.BeginObject()
            .Field("code", company.Code)
            .Field("identifier", Trim(company.Identifier))
            .Field("name", Trim(company.Name))
            .Field("displayName", Trim(company.DisplayName))
            .EndObject();
    }
    json.EndArray().EndObject();
    return kExitDone;
}

// "company" shows what is remembered; "company use CODE" remembers a company,
// the one explicit way to change what later commands work for.
ExitCode RunCompany(CommandContext& context) {
    Session& session = context.Work;
    const std::vector<std::string>& words = context.Args.Words;
    Output& out = context.Out;
    // The first word is not examined: its presence alone selects this branch, and the code is read
    // from words[1]. The parser must therefore let through either no words or at least two.
    if (!words.empty()) {
        // Choosing comes before remembering, so a code that is refused returns its own exit code
        // and leaves the remembered company as it was.
        const ExitCode chosen = session.ChooseCompany(WireText(words[1]), false);
        if (chosen != kExitDone) return chosen;
        if (!session.RememberCompany()) {
            ShowError("kovra-cli: the company could not be remembered on this workstation.");
            return kExitFailure;
        }
    }
    const tKovraUsuarioLogado& user = session.User();
    // Looked up again after a possible change, so both forms of the command report what is now
    // remembered. A negative index means none, and company is then a default record.
    const int32_t index = RememberedCompany(user);
    const tKovraEmpresa company = index >= 0 ? user.Companies.Entry(index) : tKovraEmpresa{};
    if (index >= 0) {
        out.Line("Empresa lembrada: " + std::to_string(company.Code) + " " + Trim(company.Name));
    } else {
        out.Line("No company remembered for this user; the user may work for " +
                 std::to_string(user.Companies.Count()) + " companies.");
    }
    out.Writer().BeginObject();
    // Called with the default record too when nothing is remembered; the number of companies
    // follows in either case.
    WriteCompany(out.Writer(), company);
    out.Writer().Field("companies", user.Companies.Count()).EndObject();
    return kExitDone;
}

}  // namespace kovra::cli

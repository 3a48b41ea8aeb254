// status and companies: what the connection and the login give.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra::cli {

ExitCode RunStatus(CommandContext& context) {
    std::vector<std::string> lines;
    context.Work.Client().StatusLines(lines);
    Output& out = context.Out;
    for (const std::string& line : lines)
        out.Line(line);
    TCD& client = context.Work.Client();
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

ExitCode RunCompanies(CommandContext& context) {
    const tKovraUsuarioLogado& user = context.Work.User();
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    json.BeginObject()
        .Field("user", IntFromText(user.NumberText()))
        .Field("userName", user.User.Name)
        .Key("companies")
        .BeginArray();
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

}  // namespace kovra::cli

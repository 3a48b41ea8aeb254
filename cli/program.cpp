/*
 * Runs one command from start to exit code. RunProgram sets up the message port, the session and
 * the event pump, connects, leaves user and company to LogIn, runs the command and then prints
 * either the collected output or, with --json, a failure document. One exit code is carried
 * through these steps, and a step runs only while it is still kExitDone, except that the status
 * command runs regardless of it. Results wait in Output until the end, so a failed command leaves
 * no partial result behind.
 */
#include "cli/program.h"

#include <chrono>
#include <cstdio>

#include "cli/cli_message_port.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/session.h"
#include "cli/terminal_text.h"
#include "dataclient/installation_file.h"
#include "dataclient/server_error.h"
#include "dataclient/socket_event_pump.h"

namespace kovra::cli {

namespace {

// The company is chosen only after a login that succeeded or was not needed. The password source
// is called inside the first branch, so a command without login never prompts.
ExitCode LogIn(Session& session, const Arguments& args, const PasswordSource& password) {
    ExitCode code = kExitDone;
    if (NeedsLogin(args.Which)) {
        // An absent user number is the rules' "Usuário não Informado.".
        code = session.Login(WireText(args.User.value_or("")), WireText(password()));
    }
    if (code == kExitDone && NeedsCompany(args.Which)) {
        // Stays empty without the option, which keeps "no company given" apart from an empty text.
        std::optional<std::string> company;
        if (args.Company) company = WireText(*args.Company);
        code = session.ChooseCompany(company, WritesForCompany(args.Which));
    }
    return code;
}

// For exit code 2 the document is {"ok":false,"exit":2,"messages":[...]}, on one line.
void ReportFailure(std::ostream& out, ExitCode code, const std::vector<std::string>& texts) {
    std::vector<std::string> messages;
    for (const std::string& text : texts)
        messages.push_back(MessageLines(text));
    JsonWriter json;
    json.BeginObject().Field("ok", false).Field("exit", static_cast<int32_t>(code));
    json.Strings("messages", messages).EndObject();
    out << json.Text() << '\n';
}

// The whole command, connection and login included.
void ReportTiming(std::ostream& err, const TCD& client,
                  std::chrono::steady_clock::time_point started) {
    // steady_clock does not follow changes of the system time, so the difference cannot turn
    // negative.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof line, "timing: %d requests, %lld round trips, %.3f s",
                  static_cast<int>(client.RequestCounter()),
                  static_cast<long long>(client.RoundTrips()), seconds);
    err << line << '\n';
}

}  // namespace

ExitCode ReportUsageMistake(std::ostream& out, std::ostream& err, const std::string& mistake,
                            bool json) {
    const std::string line = "kovra-cli: " + mistake;
    err << line << '\n' << UsageHint() << '\n';
    // JsonWriter expects cp1252, so the line is converted for the document, while err gets it
    // unconverted.
    if (json) ReportFailure(out, kExitUsage, {WireText(line), UsageHint()});
    return kExitUsage;
}

ExitCode RunProgram(const Arguments& args, std::ostream& out, std::ostream& err,
                    const PasswordSource& password) {
    // Installed before the session exists, so that it is in place for messages shown while
    // connecting. Locals go in reverse order: the pump ends before the session whose client it
    // uses, and the port ends after both.
    CliMessagePort port(err, args.Yes);
    ScopedMessagePort usePort(port);
    InstallationSettings installation;
    // The result is ignored on purpose of the flow: without the file the run goes on with default
    // settings.
    ReadInstallation(InstallationFile(), installation);
    std::optional<std::string> host;
    if (args.Server) host = args.Server;
    Session session(host, args.Port, installation);
    SocketEventPump pump(session.Client());
    ScopedEventPump usePump(pump);
    Output output(out, args.Json);
    CommandContext context{session, args, port, output};

    const auto started = std::chrono::steady_clock::now();
    ExitCode code = kExitFailure;
    try {
        code = session.Connect();
        if (code == kExitDone) code = LogIn(session, args, password);
        // The status lines tell also of a connection that failed.
        if (code == kExitDone || args.Which == Command::kStatus) {
            const ExitCode ran = RunCommand(context);
            // When status runs after a failed connection, the earlier code stands, whatever the
            // command itself answered.
            if (code == kExitDone) code = ran;
        }
    } catch (const EServidorDadosError&) {
        // Shown by the data client with its operation's prefix.
        code = kExitFailure;
    }
    // Written after failures too, since it does not depend on the code.
    if (args.Timing) ReportTiming(err, session.Client(), started);
    // A mistake found once the command ran (a folder that is none).
    if (code == kExitUsage) {
        err << UsageHint() << '\n';
        // Recorded as well as printed, so that the hint is among the texts handed to
        // ReportFailure.
        port.Record(UsageHint());
    }
    // The status lines tell of a failed connection too; a script gets the
    // failure document.
    if (code == kExitDone || (args.Which == Command::kStatus && !args.Json)) {
        // A failure without --json takes neither branch, so nothing is written to out.
        output.Finish();
    } else if (args.Json) {
        ReportFailure(out, code, port.Texts());
    }
    return code;
}

}  // namespace kovra::cli

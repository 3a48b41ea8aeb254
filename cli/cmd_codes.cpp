// subjects and identifiers: the codes new-topic and post-document ask for,
// as the subject search and the identifier picker offer them.
#include "cli/commands.h"
#include "filestore/qd_arquivos_diversos_idf.h"
#include "foundation/file_store_codes.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_assunto.h"

namespace kovra::cli {

namespace {

// Department and periodicity as the lists name them.
void WriteKinds(JsonWriter& json, int16_t department, int16_t periodicity) {
    // Adds four fields to the object the caller has open and leaves it open, so the caller can go
    // on adding fields and must end the object itself. Code and name go out side by side.
    json.Field("department", static_cast<int32_t>(department))
        .Field("departmentName", tIDsArqDivDepto::Instance().TextOf(department))
        .Field("periodicity", static_cast<int32_t>(periodicity))
        .Field("periodicityName", tIDsArqDivPeriodicidade::Instance().TextOf(periodicity));
}

// Two columns joined by a tab, with no tab at either end: the caller supplies the separators
// around them.
std::string KindsText(int16_t department, int16_t periodicity) {
    return tIDsArqDivDepto::Instance().TextOf(department) + "\t" +
           tIDsArqDivPeriodicidade::Instance().TextOf(periodicity);
}

}  // namespace

ExitCode RunSubjects(CommandContext& context) {
    Session& session = context.Work;
    tBlocoRegKovraAssunto offered(&session.Client());
    // The list is narrowed by the departments of the logged-in user. A failed load returns before
    // the JSON object is begun, so no half-written report is left behind.
    if (!LoadOfferedSubjects(session.Client(), session.User().Departments, offered)) {
        return session.FailureCode();
    }
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    json.BeginObject().Key("subjects").BeginArray();
    for (int32_t i = 0; i < offered.Count(); ++i) {
        const tRegKovraAssunto subject = offered.Entry(i);
        // Code and text come first, then the two columns of KindsText: four columns per subject,
        // matched by the JSON object below.
        out.Line(std::to_string(subject.Code) + "\t" + Trim(subject.Text) + "\t" +
                 KindsText(subject.Department, subject.Periodicity));
        json.BeginObject().Field("code", subject.Code).Field("text", Trim(subject.Text));
        WriteKinds(json, subject.Department, subject.Periodicity);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return kExitDone;
}

ExitCode RunIdentifiers(CommandContext& context) {
    Session& session = context.Work;
    tBlocoRegQdArquivosDiversosIdf identifiers(&session.Client());
    // As with the subjects, failure is settled before the writer is touched.
    if (!identifiers.OpenChecked(true)) return session.FailureCode();
    Output& out = context.Out;
    JsonWriter& json = out.Writer();
    json.BeginObject().Key("identifiers").BeginArray();
    for (int32_t i = 0; i < identifiers.Count(); ++i) {
        const tRegQdArquivosDiversosIdf identifier = identifiers.Entry(i);
        // The subject is the fifth column. Without one (AssuntoId 0) the last tab is still written
        // and the column stays empty, so a script splitting on tabs finds five columns on each
        // row. The JSON gives the plain number instead.
        out.Line(std::to_string(identifier.Id) + "\t" + Trim(identifier.Descricao) + "\t" +
                 KindsText(identifier.Departamento, identifier.Periodicidade) + "\t" +
                 (identifier.AssuntoId > 0 ? "Assunto " + std::to_string(identifier.AssuntoId)
                                           : std::string()));
        json.BeginObject()
            .Field("code", identifier.Id)
            .Field("description", Trim(identifier.Descricao));
        WriteKinds(json, identifier.Departamento, identifier.Periodicidade);
        json.Field("subject", identifier.AssuntoId)
            .Field("single", identifier.ArquivoUnico)
            .EndObject();
    }
    json.EndArray().EndObject();
    // Close is called only while the connection is active; the entries have been written by then,
    // and the exit code does not depend on this step.
    if (session.Client().IsActive()) identifiers.Close();
    return kExitDone;
}

}  // namespace kovra::cli

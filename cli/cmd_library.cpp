// library, fetch and post-document: the current company's library of stored
// files, as the library window and the posting window use it.
#include <filesystem>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/input_text.h"
#include "cli/local_files.h"
#include "cli/saving.h"
#include "cli/section_work.h"
#include "cli/terminal_text.h"
#include "dataclient/server_error.h"
#include "filestore/file_link.h"
#include "filestore/input_fields.h"
#include "filestore/store_download.h"
#include "filestore/store_editing.h"
#include "filestore/store_validation.h"
#include "foundation/date_time.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "messaging/kovra_gerador_conversa.h"

namespace kovra::cli {

namespace {

// The company's library and the identifiers its files are of.
struct Library {
    // Both tables work over the session's one client. The company code goes into the store here,
    // before Open is called, so each command that builds a Library reaches the current company's
    // files without setting it again.
    explicit Library(Session& session) : Identifiers(&session.Client()), Store(&session.Client()) {
        Store.SetCompany(session.User().CurrentCompany.Code);
    }
    // Closes the tables in the reverse of the order Open uses. With an inactive client there is
    // nothing to close through, so it returns at once. An exception from closing the store also
    // skips closing the identifiers.
    ~Library() {
        if (!Store.Client().IsActive()) return;
        // The data client already showed a failed close; the command's result
        // stands, and a throw here would end the program.
        try {
            Store.Close();
            Identifiers.Close();
        } catch (const EServidorDadosError&) {
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The identifiers are opened first, and the && leaves the store unopened when they fail.
    // RunLibrary passes true because it walks the store's entries by index; fetch and posting pass
    // false. On false the callers return the session's failure code.
    bool Open(bool loadStore) {
        return Identifiers.OpenChecked(true) && Store.OpenChecked(loadStore);
    }

    // Declared before Store, so it is constructed first and destroyed last, in line with the
    // constructor's initializer list.
    tBlocoRegQdArquivosDiversosIdf Identifiers;
    tBlocoRegQdArquivosDiversosStore Store;
};

tArqDivUsuarioAtual OfficeUser(const tKovraUsuarioLogado& user) {
    return {OfficeUserNumber(user), "", user.User.Name};
}

// Writes one record twice, as text lines and as a JSON object. The object becomes an element of
// the array the caller has open, so RunLibrary must begin "files" first. The store is needed to
// build the server file name from the record.
void ReportStoredFile(Output& out, const tBlocoRegQdArquivosDiversosStore& store,
                      const tRegQdArquivosDiversosStore& record) {
    const std::string department = tIDsArqDivDepto::Instance().TextOf(record.Departamento);
    const std::string posted = DateTimeText(record.DataPostagem);
    const std::string announced = DateTimeText(record.DataAnuncio);
    out.Line();
    out.Line(Trim(record.Key));
    std::string caption = "  " + std::to_string(record.ArquivoId) + " " + record.Descricao;
    // The auxiliary description joins the caption only when it holds something: "Contrato" with
    // "Anexo" gives "Contrato; Anexo", and a blank one leaves no dangling semicolon.
    if (!IsBlank(record.DescricaoAux)) caption += "; " + record.DescricaoAux;
    out.Line(caption + "   Refer\xEAncia: " + ReferenceText(record) + "   " + department);
    std::string line = "  Postagem: " + posted + "  " + record.UsuarioNome;
    // An empty date text means the file has no announcement date to show, so that part of the line
    // is left out.
    if (!announced.empty()) line += "   Kovra Postagem: " + announced;
    out.Line(line);
    out.Writer()
        .BeginObject()
        .Field("key", Trim(record.Key))
        .Field("identifier", record.ArquivoId)
        .Field("description", record.Descricao)
        .Field("auxDescription", record.DescricaoAux)
        .Field("reference", ReferenceText(record))
        .Field("auxReference", record.ReferenciaAux)
        .Field("department", department)
        .Field("postedBy", record.UsuarioId)
        .Field("postedByName", record.UsuarioNome)
        .Field("fileName", store.ServerFileName(record, false))
        .Field("subject", record.AssuntoId)
        .Field("observations", record.Observacoes);
    // The two dates go in through a helper that takes the writer, which breaks the chain of Field
    // calls. The object therefore has to stay open until both are written.
    WriteWhen(out.Writer(), "posted", record.DataPostagem);
    WriteWhen(out.Writer(), "announced", record.DataAnuncio);
    out.Writer().EndObject();
}

// The texts of a document as they are stored.
struct DocumentTexts {
    std::string Description;
    std::string Extension;
};

// Checks the two texts that come from the command line before the file is read or a table is
// opened. Either one failing gives nullopt, which RunPostDocument turns into a refusal.
std::optional<DocumentTexts> CheckedTexts(const Arguments& args,
                                          const std::filesystem::path& file) {
    const auto description = LineText(kAuxDescriptionField, Trim(args.Description));
    if (!description) return std::nullopt;
    // The extension comes from the path and keeps its dot: "nota.pdf" gives ".pdf", and a name
    // with no dot gives an empty text to be checked.
    const auto extension = StoredFileName(kExtensionField, file.extension().string());
    if (!extension) return std::nullopt;
    return DocumentTexts{*description, *extension};
}

// A stored file of the identifier and period, with its content; the rest is
// the posting rules' work.
tRegQdArquivosDiversosStore NewStoredFile(const Arguments& args, const Library& library,
                                          const DocumentTexts& texts, std::string bytes) {
    tRegQdArquivosDiversosStore record;
    // Without a period on the command line the default Period supplies the three reference fields,
    // which are then narrowed to the record's smaller integer types.
    const Period period = args.ReferencePeriod.value_or(Period{});
    record.ArquivoId = args.Identifier;
    record.RefAno = static_cast<int16_t>(period.Year);
    record.RefMes = static_cast<uint8_t>(period.Month);
    record.RefDia = static_cast<uint8_t>(period.Day);
    // An identifier that is not found leaves the record with just its number. This step must come
    // before the assignments below, so that the subject and texts given by the user replace
    // whatever the identifier filled in.
    if (const auto identifier = library.Identifiers.FindId(args.Identifier)) {
        ApplyIdentifier(record, *identifier);
    }
    // The posting window's "Assunto Kovra" field may be changed after the
    // identifier filled it.
    if (args.Subject) record.AssuntoId = *args.Subject;
    record.DescricaoAux = texts.Description;
    record.Extensao = texts.Extension;
    record.Conteudo = std::move(bytes);
    return record;
}

}  // namespace

ExitCode RunLibrary(CommandContext& context) {
    Library library(context.Work);
    if (!library.Open(true)) return context.Work.FailureCode();
    const tKovraEmpresa& company = context.Work.User().CurrentCompany;
    Output& out = context.Out;
    // --identifier: only the files of one identifier.
    std::vector<tRegQdArquivosDiversosStore> shown;
    // The matching records are gathered before anything is printed, because the heading states how
    // many there are. An identifier of 0 means no filter, so the whole library is shown.
    for (int32_t i = 0; i < library.Store.Count(); ++i) {
        tRegQdArquivosDiversosStore record = library.Store.Entry(i);
        const int32_t identifier = context.Args.Identifier;
        if (identifier == 0 || record.ArquivoId == identifier) shown.push_back(std::move(record));
    }
    // The singular is used for exactly one file: 1 gives "1 arquivo", while 0 and 2 give "0
    // arquivos" and "2 arquivos".
    out.Line("Biblioteca de Arquivos : " + std::to_string(company.Code) + " " + Trim(company.Name) +
             " : " + std::to_string(shown.size()) + (shown.size() == 1 ? " arquivo" : " arquivos"));
    JsonWriter& json = out.Writer();
    json.BeginObject();
    WriteCompany(json, company);
    json.Key("files").BeginArray();
    for (const tRegQdArquivosDiversosStore& record : shown)
        ReportStoredFile(out, library.Store, record);
    json.EndArray().EndObject();
    return kExitDone;
}

ExitCode RunFetch(CommandContext& context) {
    // The first word names the file to fetch; the second, when given, is the destination folder,
    // and the current directory is the default. The folder is checked before the library is
    // opened, so a bad one is a usage error with no server work done.
    const std::string folder = context.Args.Words.size() > 1 ? context.Args.Words[1] : ".";
    if (!CheckFolder(folder)) return kExitUsage;
    Session& session = context.Work;
    Library library(session);
    if (!library.Open(false)) return session.FailureCode();
    auto record =
        FindLinkedFile(library.Store, library.Identifiers, WireText(context.Args.Words[0]));
    if (!record) return session.FailureCode();
    const tArqDivUsuarioAtual office = OfficeUser(session.User());
    RememberingSaveTarget target(folder, LocalFileName(Trim(record->Key), "arquivo"));
    tQdArquivosDiversosStoreDownload downloader(library.Store, library.Identifiers, target,
                                                &office);
    bool recorded = false;
    // Success needs both a true result and a saved path, since the code below dereferences that
    // path. Otherwise ReportKept decides between a refusal and the session's failure code.
    if (!downloader.DownloadFile(&*record, recorded) || !target.SavedFile()) {
        return ReportKept(target) ? kExitRefused : session.FailureCode();
    }
    std::error_code error;
    // The overload with an error code does not throw. When it fails its return value is not a real
    // size, so 0 is reported instead and the command still succeeds.
    const auto size = std::filesystem::file_size(*target.SavedFile(), error);
    ReportSaved(context, *target.SavedFile(), error ? 0 : size);
    return kExitDone;
}

ExitCode RunPostDocument(CommandContext& context) {
    const std::filesystem::path file(context.Args.Words[0]);
    const std::optional<DocumentTexts> texts = CheckedTexts(context.Args, file);
    if (!texts) return kExitRefused;
    // The whole file is read into memory before the library is opened, so an unreadable file is
    // refused without touching the tables.
    std::optional<std::string> bytes = ReadLocalFile(file);
    if (!bytes) {
        ShowError("Erro n\xE3o esperado carregando arquivo.");
        return kExitRefused;
    }
    Session& session = context.Work;
    Library library(session);
    if (!library.Open(false)) return session.FailureCode();
    // The generator and the subject lookup below both refer to this table, so it must be declared
    // before them and outlive the posting.
    tBlocoRegKovraAssunto subjects(&session.Client());
    if (!subjects.OpenAndLoad()) {
        ShowError("Tabela : Assuntos : N\xE3o Conectada.");
        return session.FailureCode();
    }
    tRegQdArquivosDiversosStore record =
        NewStoredFile(context.Args, library, *texts, std::move(*bytes));
    const tArqDivUsuarioAtual office = OfficeUser(session.User());
    tKovraGeradorConversa generator(session.Sections(), session.User(),
                                    tBlocoRegKovraConversasCtb::kAnnouncements, &subjects,
                                    &library.Identifiers);
    // Adapts the subject table to the lookup the editing rules expect, passing on the text,
    // department and periodicity. An unknown code gives nullopt, not an empty subject.
    const SubjectFinder subject = [&subjects](int32_t code) -> std::optional<tArqDivAssunto> {
        const auto found = subjects.FindCode(code);
        if (!found) return std::nullopt;
        return tArqDivAssunto{found->Text, found->Department, found->Periodicity};
    };
    // Bundles references and pointers to locals of this function and owns none of them, so it must
    // not be kept after the function returns.
    const StoreEditing editing{library.Store, library.Identifiers, subject,
                               &office,       &generator,          nullptr};
    // Taken before posting so that an error shown during it can be told from one shown earlier.
    // PostStoredFile returns a single flag, which does not say whether the announcement worked.
    const bool shownBefore = context.Port.ShowedError();
    const bool posted = PostStoredFile(editing, record);
    // The subjects are closed here by hand because Library's destructor looks after its own two
    // tables alone. The client may have become inactive during the posting, hence the check.
    if (session.Client().IsActive()) subjects.Close();
    // A failed posting with no positive handle is an ordinary failure. With a positive handle, say
    // 57, the record exists although the posting failed, so the next branch names its key for the
    // user.
    if (!posted && record.Handle <= 0) return session.FailureCode();
    if (!posted) {
        ShowError("kovra-cli: the record " + Trim(record.Key) +
                  " may stand without its file on the data server.");
        return session.FailureCode();
    }
    // The file is stored; an announcement that failed was told as an error.
    if (!shownBefore && context.Port.ShowedError()) {
        ShowError("kovra-cli: the document " + Trim(record.Key) +
                  " is stored; its announcement failed.");
        return session.FailureCode();
    }
    // Every failure has returned by now, so a zero date means that no announcement was made, not
    // that one failed.
    const bool announced = record.DataAnuncio != 0;
    const std::string fileName = library.Store.ServerFileName(record, false);
    Output& out = context.Out;
    const tKovraEmpresa& company = session.User().CurrentCompany;
    out.Line(Trim(record.Key));
    out.Line(CompanyLine(company));
    out.Line("  Arquivo: " + fileName);
    if (announced) {
        out.Line("  An\xFAncio: " + generator.WorkConversation().Key + "  #" +
                 std::to_string(generator.PostedNumber()));
    }
    out.Writer().BeginObject().Field("key", Trim(record.Key));
    WriteCompany(out.Writer(), company);
    // The generator's conversation and number are read just when there was an announcement;
    // otherwise the fields stay present with an empty text and 0, so readers of the JSON find the
    // same set each time.
    out.Writer()
        .Field("fileName", fileName)
        .Field("uploaded", posted)
        .Field("announced", announced)
        .Field("topic", announced ? generator.WorkConversation().Key : std::string())
        .Field("number", announced ? generator.PostedNumber() : 0)
        .EndObject();
    return kExitDone;
}

}  // namespace kovra::cli

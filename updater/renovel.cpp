/*
 * Drives an update as a chain in which a step calls the next one: Start checks the folder,
 * ReadPage finds the package, Download stores it and SelectMembers chooses its members. The chain
 * then rests in state 3 until the first button is pressed again, which runs Extract. The state,
 * terminado_ and the button flags decide what a press does. The chain runs inside the button
 * press, and busy_ keeps a second press out while extraction pumps window events. A failed or
 * cancelled extraction goes back to state 3 with the reader and the package kept, so it can be
 * tried again.
 */
#include "updater/renovel.h"

#include <unistd.h>

#include "foundation/code_page.h"
#include "foundation/event_pump.h"
#include "foundation/platform_message.h"
#include "updater/install_folder.h"
#include "updater/member_paths.h"
#include "updater/page_reading.h"
#include "updater/program_start.h"
#include "updater/unzip_results.h"
#include "website/update_page.h"

namespace kovra::updater {

namespace {

const char* const kAborted = "Erro de Descompacta\xE7\xE3o. Processo Abortado. ";

// With an empty step, code 48 and the flag set, the text after the prefix is "# 48 : # " and the
// description of 48. The flag only adds the second hash.
std::string Failure(const char* step, int code, bool hashBeforeDescription) {
    return std::string(kAborted) + step + "# " + std::to_string(code) + " : " +
           (hashBeforeDescription ? "# " : "") + UnzipResultDescription(code);
}

// For a folder, X_OK asks for the right to enter it. A path that cannot be examined gives false
// instead of an exception.
bool CanEnter(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error) &&
           access(folder.c_str(), X_OK) == 0;
}

}  // namespace

// programs_ and own_ are built from environment_, not from the parameter, which has been moved
// from by then. This relies on environment_ being declared before them in the class.
tRenovel::tRenovel(RenovelEnvironment environment, RenovelRunSettings settings)
    : environment_(std::move(environment)),
      settings_(std::move(settings)),
      programs_(RenovelPrograms(environment_.Site)),
      own_(OwnProgramOf(environment_.OwnFile)) {
    // Program() indexes with Programa - 1 unchecked, so the number is brought into 1 to 7 here and
    // SetPrograma refuses others.
    if (settings_.Programa < 1 || settings_.Programa > kProgramCount) settings_.Programa = 1;
    // The literal is split after \xE7 because the "a" that follows would be read as another hex
    // digit of the escape.
    messages_ = {
        "Clique no bot\xE3o \"Iniciar\" para come\xE7"
        "ar o processo de atualiza\xE7\xE3o.",
        ""};
}

void tRenovel::SetPrograma(int programa) {
    if (programa >= 1 && programa <= kProgramCount && !settings_.ProgramaFixo) {
        settings_.Programa = programa;
    }
}

void tRenovel::SetDestino(const std::string& destino) {
    if (!settings_.DestinoFixo) settings_.Destino = destino.substr(0, 255);
}

void tRenovel::PressFirstButton() {
    // Extract processes window events, so a press can arrive while an earlier one is still
    // running; it is dropped here.
    if (busy_ || !firstEnabled_) return;
    busy_ = true;
    firstFocused_ = false;
    // Tested before the state, because Finish leaves estado_ at the step where the run ended, for
    // example 1 after a page without a package.
    if (terminado_) {
        closeRequested_ = true;
    } else if (estado_ == 0) {
        Start();
    } else if (estado_ == 3) {
        Extract();
    }
    busy_ = false;
    Notify();
}

void tRenovel::PressCancelButton() {
    if (!cancelEnabled_) return;
    if ((estado_ == 0 || estado_ == 3) && !busy_) {
        closeRequested_ = true;
    } else {
        // Only a request: the progress callback in Extract returns this flag, and extraction stops
        // there.
        cancelar_ = true;
    }
    Notify();
}

void tRenovel::Closing() {
    package_.Remove();
}

void tRenovel::Add(const std::string& line) {
    messages_.push_back(line);
    Notify();
}

void tRenovel::Notify() {
    if (Changed) Changed();
}

// Creates a missing folder only when the user may choose it; a fixed destination has to exist
// already. The folder is tested again after creation, since it can exist and still not be
// enterable.
bool tRenovel::EnsureDestination() {
    const std::string folder = Utf8Text(TargetFolder(settings_.Destino));
    if (!settings_.DestinoFixo && !CanEnter(folder)) {
        Add("Pasta destino n\xE3o existe.");
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        Add(!error && CanEnter(folder) ? "Pasta destino criada com sucesso."
                                       : "Erro criando pasta destino.");
    }
    return CanEnter(folder);
}

std::filesystem::path tRenovel::Folder() const {
    return Utf8Text(TargetFolder(settings_.Destino));
}

void tRenovel::Start() {
    messages_.clear();
    Notify();
    // This refusal and the next leave the state at 0 and the inputs enabled, so the user can pick
    // another folder and press again.
    if (!EnsureDestination()) {
        ShowPlatformMessage("E", "Pasta destino de atualiza\xE7\xE3o inv\xE1lida.");
        return;
    }
    // Refused before anything is downloaded: extraction would fail half-way
    // or go behind the package manager's back.
    if (const std::string refusal = FolderRefusal(Folder(), environment_.PackageLists);
        !refusal.empty()) {
        Add(refusal);
        ShowPlatformMessage("E", refusal);
        return;
    }
    inputsEnabled_ = false;
    firstEnabled_ = false;
    estado_ = 1;
    Add("Carregando p\xE1gina HTML.");
    ReadPage();
}

void tRenovel::ReadPage() {
    // Without a client, an address or a good reply the page stays empty, which leads to the same
    // "not identified" ending as a page without the tag.
    std::string page;
    if (environment_.Http && !environment_.Site.SiteAddress.empty()) {
        HttpReply reply = environment_.Http->Get(PageAddress(environment_.Site.SiteAddress),
                                                 environment_.MaxPageBytes);
        if (reply.Ok) page = std::move(reply.Body);
    }
    const PackageOnPage package = ReadPackageOnPage(page, Program().Code, Program().Marker);
    if (package.Name.empty()) {
        // Finish comes before Add because Finish does not notify: the notification from Add then
        // shows the window the final buttons and the message together.
        Finish();
        Add("Arquivo para download n\xE3o identificado na p\xE1gina HTML. Processo abortado.");
        return;
    }
    pacoteNome_ = package.Name;
    pacoteData_ = package.Date;
    pacoteSha256_ = package.Sha256;
    lastUpdateDate_ = " " + pacoteData_;
    const InstalledPackage published{pacoteNome_, pacoteData_, pacoteSha256_};
    // ExtractionSucceeded records the same three values, so a change in name, date or checksum is
    // enough to make the package count as new.
    if (ReadInstalled(Folder(), Program().Code) == published) {
        Finish();
        Add("Programa j\xE1 atualizado: a vers\xE3o publicada (" + pacoteNome_ + " " + pacoteData_ +
            ") \xE9 a instalada nesta pasta. Nada a atualizar.");
        return;
    }
    estado_ = 2;
    Add("Carregando arquivo de atualizacao (" + pacoteNome_ + " " + pacoteData_ + ").");
    Download();
}

void tRenovel::Download() {
    // Http needs no test here: a package name was found, so a page was read through it.
    const HttpReply reply = environment_.Http->Get(
        FileAddress(environment_.Site.SiteAddress, pacoteNome_), environment_.MaxPackageBytes);
    if (!reply.Ok) {
        Add("ERRO n\xE3o esperado CARREGANDO arquivo de atualizacao (" + pacoteNome_ + " " +
            pacoteData_ + ").");
        return;
    }
    // Code from the web runs on this machine: when the page publishes the
    // package's checksum, nothing else is accepted.
    if (!pacoteSha256_.empty() && !MatchesSha256(reply.Body, pacoteSha256_)) {
        Add("ERRO arquivo de atualizacao (" + pacoteNome_ + " " + pacoteData_ +
            ") difere do publicado na p\xE1gina HTML (SHA256). Processo abortado.");
        return;
    }
    const std::string localName = LocalPackageName(Program());
    if (!package_.Save(reply.Body, localName)) {
        Add("ERRO n\xE3o esperado GRAVANDO arquivo de atualizacao (" + localName + ").");
        return;
    }
    Add("Download completo.");
    SelectMembers();
}

void tRenovel::SelectMembers() {
    reader_ = environment_.NewZipReader();
    const std::string target = TargetFolder(settings_.Destino);
    int count = 0;
    // A step runs only if the one before it succeeded, and the first failing code is the one
    // reported.
    int code = reader_->Open(package_.File());
    if (code == kUnzipOk) code = reader_->CountMembers(count);
    if (code != kUnzipOk) {
        Finish();
        Add(Failure("Contagem de Membros ", code, false));
        return;
    }
    std::vector<int> chosen;
    for (int i = 0; i < count; ++i) {
        std::string path;
        code = reader_->MemberPath(i, path);
        if (code != kUnzipOk) {
            Finish();
            Add(Failure("Sele\xE7\xE3o dos Itens ", code, false));
            return;
        }
        // The reader's path is converted to cp1252 because the target folder and the window texts
        // use that code page. Members left out here are not an error.
        if (IsMemberIncluded(Cp1252Text(MemberFileName(path)), target, own_)) chosen.push_back(i);
    }
    int selected = 0;
    code = reader_->SelectMembers(chosen, selected);
    if (code != kUnzipOk) {
        Finish();
        Add(Failure("Contagem de Membros ", code, true));
        return;
    }
    Add(std::to_string(selected) + " Arquivos selecionados para descompacta\xE7\xE3o.");
    ReadyToExtract();
}

// Reached after the selection and again after a failed extraction, so a new press retries with the
// same selection and no download.
void tRenovel::ReadyToExtract() {
    estado_ = 3;
    firstCaption_ = "&Atualizar";
    firstEnabled_ = true;
    firstFocused_ = true;
    status_.clear();
    Add("");
    Add("O programa a ser atualizado necessita estar fechado em TODAS as m\xE1quinas da rede (se "
        "existir).");
    Add("Clique no bot\xE3o \"Atualizar\" para efetuar a descompacta\xE7\xE3o.");
}

void tRenovel::Finish() {
    terminado_ = true;
    firstCaption_ = "&Fechar";
    firstEnabled_ = true;
    cancelEnabled_ = false;
}

void tRenovel::Extract() {
    firstEnabled_ = false;
    firstCaption_ = "&Iniciar";
    estado_ = 4;
    // Clears an earlier cancel, which would otherwise stop the retry at its first progress report.
    cancelar_ = false;
    Notify();
    const std::string target = Utf8Text(TargetFolder(settings_.Destino));
    const int code =
        reader_->ExtractSelected(target, [this](std::string_view item, int major, int minor) {
            const std::string name = Cp1252Text(item);
            status_ = name + " " + std::to_string(major) + " %" + "  " + name + " " +
                      std::to_string(minor) + " %";
            Notify();
            // Lets a press of the cancel button run now, so the flag returned on the next line
            // already includes it; true ends the extraction.
            ProcessPendingEvents();
            return cancelar_;
        });
    if (code == kUnzipOk) {
        ExtractionSucceeded();
    } else {
        Add(Failure("", code, true));
        ReadyToExtract();
    }
}

void tRenovel::ExtractionSucceeded() {
    // Written only after success, so after a failed extraction the next check still sees the
    // earlier record.
    WriteInstalled(Folder(), Program().Code, {pacoteNome_, pacoteData_, pacoteSha256_});
    if (settings_.CriarAtalho) StartUpdatedProgram();
    Add("");
    Add("OK. Descompacta\xE7\xE3o efetuada com sucesso.");
    // When the user chooses the program, the run returns to idle for another one; otherwise it
    // ends and the first button closes the window.
    if (!settings_.ProgramaFixo) {
        Add("");
        Add("Selecione um novo programa a atualizar e clique no bot\xE3o \"Iniciar\",");
        Add("ou clique no bot\xE3o \"Cancelar\" para encerrar.");
        Add("");
        estado_ = 0;
        inputsEnabled_ = true;
        firstEnabled_ = true;
    } else {
        cancelVisible_ = false;
        status_.clear();
        terminado_ = true;
        firstCaption_ = "&Fechar";
        firstEnabled_ = true;
        firstFocused_ = true;
        Add("Clique no bot\xE3o \"Fechar\".");
    }
    // The reader is dropped before the package file it opened is removed. A further run opens a
    // new one.
    reader_.reset();
    package_.Remove();
}

// Runs after the files are in place, so a failure to start is shown as information and does not
// undo or fail the update.
void tRenovel::StartUpdatedProgram() {
    const std::string folder = Utf8Text(TargetFolder(settings_.Destino));
    const int error =
        StartInFolder(folder, UpdatedProgramFile(folder, Program().Code), {"-atalho"});
    if (error != 0) {
        ShowPlatformMessage("I",
                            "Erro ao executar aplica\xE7\xE3o para cria\xE7\xE3o do atalho.\r" +
                                StartFailureReason(error));
    }
}

}  // namespace kovra::updater

#pragma once

// tRenovel: the updater's run, without its window. The window binds its
// widgets to what this answers (messages, status line, date, buttons,
// which inputs are enabled) and calls the operations below for the user's
// actions; Changed() is called after every change so the window can follow.
//
// States (Estado): 0 idle, 1 reading the page, 2 downloading, 3 ready to
// extract, 4 extracting; Terminado: the run ended and the first button
// reads "&Fechar". HTTP requests block the caller; extraction lets the
// window process events through the event pump (foundation/event_pump.h)
// after each progress report, so "&Cancelar" can be pressed meanwhile.
// Dialogs go through the message port. All texts are cp1252.
//
// Thread rules: the user-interface thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/http_client.h"
#include "updater/command_line.h"
#include "updater/member_selection.h"
#include "updater/package_file.h"
#include "updater/program_table.h"
#include "updater/zip_port.h"
#include "website/site_settings.h"

namespace kovra::updater {

struct RenovelEnvironment {
    HttpClient* Http = nullptr;
    std::function<std::unique_ptr<ZipReader>()> NewZipReader;
    WebSiteSettings Site;
    std::string OwnFile;  // the updater's own file (local path)
    int64_t MaxPageBytes = int64_t{4} << 20;
    int64_t MaxPackageBytes = int64_t{1} << 30;
    // The package manager's file lists: a folder named there is refused.
    std::filesystem::path PackageLists = "/var/lib/dpkg/info";
};

class tRenovel {
  public:
    tRenovel(RenovelEnvironment environment, RenovelRunSettings settings);
    tRenovel(const tRenovel&) = delete;
    tRenovel& operator=(const tRenovel&) = delete;

    std::function<void()> Changed;

    // The user's actions.
    void PressFirstButton();   // "&Iniciar", "&Atualizar" or "&Fechar"
    void PressCancelButton();  // "&Cancelar"
    void SetPrograma(int programa);
    void SetDestino(const std::string& destino);
    void SetCriarAtalho(bool on) { settings_.CriarAtalho = on; }
    // The window is closing: the downloaded package is removed.
    void Closing();

    // What the window shows.
    const std::vector<std::string>& Messages() const { return messages_; }
    const std::string& Status() const { return status_; }
    const std::string& LastUpdateDate() const { return lastUpdateDate_; }
    const RenovelRunSettings& Settings() const { return settings_; }
    const std::vector<RenovelProgram>& Programs() const { return programs_; }
    int Estado() const { return estado_; }
    bool Terminado() const { return terminado_; }
    bool Busy() const { return busy_; }  // inside an operation: closing must wait
    std::string FirstButtonCaption() const { return firstCaption_; }
    bool FirstButtonEnabled() const { return firstEnabled_; }
    bool FirstButtonFocused() const { return firstFocused_; }
    bool CancelButtonEnabled() const { return cancelEnabled_; }
    bool CancelButtonVisible() const { return cancelVisible_; }
    bool ProgramInputsEnabled() const { return inputsEnabled_ && !settings_.ProgramaFixo; }
    bool FolderInputsEnabled() const { return inputsEnabled_ && !settings_.DestinoFixo; }
    // True once the window should close ("&Fechar", or "&Cancelar" when idle).
    bool CloseRequested() const { return closeRequested_; }
    const LocalPackage& Package() const { return package_; }

  private:
    void Start();
    bool EnsureDestination();
    std::filesystem::path Folder() const;
    void ReadPage();
    void Download();
    void SelectMembers();
    void Extract();
    void ExtractionSucceeded();
    void StartUpdatedProgram();
    void ReadyToExtract();
    void Finish();
    void Add(const std::string& line);
    void Notify();
    const RenovelProgram& Program() const { return programs_[settings_.Programa - 1]; }

    RenovelEnvironment environment_;
    RenovelRunSettings settings_;
    std::vector<RenovelProgram> programs_;
    OwnProgram own_;
    std::unique_ptr<ZipReader> reader_;
    LocalPackage package_;
    std::vector<std::string> messages_;
    std::string status_;
    std::string lastUpdateDate_;
    std::string pacoteNome_;
    std::string pacoteData_;
    std::string pacoteSha256_;
    int estado_ = 0;
    bool terminado_ = false;
    bool cancelar_ = false;
    bool busy_ = false;
    bool closeRequested_ = false;
    std::string firstCaption_ = "&Iniciar";
    bool firstEnabled_ = true;
    bool firstFocused_ = false;
    bool cancelEnabled_ = true;
    bool cancelVisible_ = true;
    bool inputsEnabled_ = true;
};

}  // namespace kovra::updater

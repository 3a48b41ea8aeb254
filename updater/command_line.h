#pragma once

// Renovel's command line, read before the window opens:
//   -ATALHO (any case)  create the updater's own desktop shortcut and end,
//                       unless -EXE is also given
//   argument 1          a program number 1..7 fixes the program (and turns
//                       the shortcut option off); anything else: program 1
//   argument 2          the destination folder, fixed when not blank
// Blank or absent folders become the installation's default folder
// (UPDATE_FOLDER, or UPDATE_FOLDER_HIGH for programs above 4); an argument 2
// beginning with "-" gives UPDATE_FOLDER.

#include <string>
#include <vector>

#include "website/site_settings.h"

namespace kovra::updater {

struct RenovelRunSettings {
    int Programa = 1;
    std::string Destino;  // cp1252
    bool CriarAtalho = true;
    bool ProgramaFixo = false;
    bool DestinoFixo = false;
};

struct RenovelCommandLine {
    bool CreateOwnShortcut = false;  // -ATALHO
    bool OpenWindow = true;          // false: end after the shortcut
    RenovelRunSettings Run;
};

// arguments: argv[1..] as cp1252 texts.
RenovelCommandLine ParseRenovelCommandLine(const std::vector<std::string>& arguments,
                                           const WebSiteSettings& site);

// The default destination of a program number.
std::string DefaultDestination(int programa, const WebSiteSettings& site);

}  // namespace kovra::updater

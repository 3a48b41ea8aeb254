#pragma once

// The updater's programs, numbered 1 to 7 (the number is the position in the
// program list): caption, program code and page marker. Program 6's code and
// marker come from the installation (empty when it sets none).

#include <string>
#include <vector>

#include "website/site_settings.h"

namespace kovra::updater {

struct RenovelProgram {
    std::string Caption;
    std::string Code;
    std::string Marker;
};

constexpr int kProgramCount = 7;

// Row i is program i + 1.
std::vector<RenovelProgram> RenovelPrograms(const WebSiteSettings& site);

// The local package file of a program: code + "arquivoatualizacao.exe".
std::string LocalPackageName(const RenovelProgram& program);

}  // namespace kovra::updater

/*
 * Builds the list of programs at run time because row 6 takes its code and marker from the site
 * settings. tRenovel indexes it with Programa - 1, so moving a row renumbers the programs.
 */
#include "updater/program_table.h"

namespace kovra::updater {

std::vector<RenovelProgram> RenovelPrograms(const WebSiteSettings& site) {
    return {
        {"Tarvo", "vudav", "TARVOATUALIZACAO"},
        {"Mirano", "miranocd", "MIRANOATUALIZACAO"},
        {"Oscarte", "veltracd", "VELTRAATUALIZACAO"},
        {"Bredas", "bredascd", "BREDASATUALIZACAO"},
        {"Pelmodor", "plmcd", "PLMATUALIZACAO"},
        {"Quadrel", site.QuadrelCode, site.QuadrelMarker},
        {"Kovra", "kovra", "KOVRAATUALIZACAO"},
    };
}

std::string LocalPackageName(const RenovelProgram& program) {
    return program.Code + "arquivoatualizacao.exe";
}

}  // namespace kovra::updater

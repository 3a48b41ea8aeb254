#include "updater/install_folder.h"

#include <unistd.h>

#include <fstream>

#include "foundation/code_page.h"

namespace kovra::updater {

namespace {

namespace fs = std::filesystem;

std::string Plain(const fs::path& folder) {
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool ListNames(const fs::path& list, const std::string& folder) {
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (line == folder) return true;
    }
    return false;
}

fs::path RecordFile(const fs::path& folder, const std::string& code) {
    return folder / (".renovel-" + code);
}

}  // namespace

std::string OwningPackage(const fs::path& folder, const fs::path& packageLists) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(folder, error);
    const std::string name = Plain(error ? folder : real);
    for (fs::directory_iterator it(packageLists, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& list = it->path();
        if (list.extension() != ".list") continue;
        if (ListNames(list, name)) {
            // "kovra.list", or "kovra:amd64.list" on a multi-arch system.
            const std::string stem = list.stem().string();
            return stem.substr(0, stem.find(':'));
        }
    }
    return {};
}

std::string FolderRefusal(const fs::path& folder, const fs::path& packageLists) {
    const std::string shown = Cp1252Text(Plain(folder));
    if (const std::string package = OwningPackage(folder, packageLists); !package.empty()) {
        return "Pasta destino " + shown + " foi instalada pelo pacote " + Cp1252Text(package) +
               " do sistema: atualize-a instalando o novo pacote (apt-get install ./" +
               Cp1252Text(package) + "_<vers\xE3o>.deb), n\xE3o pelo Renovel.";
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        return "Pasta destino " + shown +
               " sem permiss\xE3o de grava\xE7\xE3o para este usu\xE1rio: escolha uma pasta "
               "sua ou pe\xE7"
               "a ao administrador da m\xE1quina.";
    }
    return {};
}

InstalledPackage ReadInstalled(const fs::path& folder, const std::string& code) {
    InstalledPackage package;
    std::ifstream in(RecordFile(folder, code));
    std::getline(in, package.Name);
    std::getline(in, package.Date);
    std::getline(in, package.Sha256);
    return package;
}

bool WriteInstalled(const fs::path& folder, const std::string& code,
                    const InstalledPackage& package) {
    std::ofstream out(RecordFile(folder, code), std::ios::trunc);
    out << package.Name << '\n' << package.Date << '\n' << package.Sha256 << '\n';
    return static_cast<bool>(out.flush());
}

}  // namespace kovra::updater

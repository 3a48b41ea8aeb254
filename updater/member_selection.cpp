#include "updater/member_selection.h"

#include <filesystem>

#include "foundation/code_page.h"
#include "foundation/text_rules.h"

namespace kovra::updater {

OwnProgram OwnProgramOf(const std::string& ownFile) {
    const std::filesystem::path file(ownFile);
    return {UpperText(TargetFolder(Cp1252Text(file.parent_path().string()))),
            UpperText(Cp1252Text(file.filename().string()))};
}

std::string TargetFolder(std::string_view destino) {
    std::string folder = Trim(destino);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

bool IsMemberIncluded(std::string_view memberFileName, std::string_view targetFolder,
                      const OwnProgram& own) {
    if (Trim(UpperText(targetFolder)) != own.Folder) return true;
    const std::string name = Trim(UpperText(memberFileName));
    return name != "DZIP32.DLL" && name != "DUNZIP32.DLL" && name != own.FileName;
}

}  // namespace kovra::updater

/*
 * Looks up and adds entries in two nested lists: handles, and under each handle the counts of its
 * file and indexes. Both searches are linear, and both adding methods look first, so they do not
 * create duplicates.
 */
#include "dataclient/handle_list.h"

#include "foundation/text_rules.h"

namespace kovra {

tRegFileInfo* tMovListaFileInfo::Find(std::string_view name) const {
    // Cut to 255 as in Entry, so a longer name still finds its own entry.
    const std::string wanted = UpperText(name.substr(0, 255));
    for (tRegFileInfo& entry : *this) {
        if (UpperText(entry.Name) == wanted) return &entry;
    }
    return nullptr;
}

tRegFileInfo& tMovListaFileInfo::Entry(std::string_view name) {
    if (tRegFileInfo* existing = Find(name)) return *existing;
    tRegFileInfo* added = AddNew();
    added->Name = std::string(name.substr(0, 255));
    return *added;
}

tRegCdHandle* tMovListaCdHandles::Find(int32_t handle) const {
    for (tRegCdHandle& entry : *this) {
        if (entry.Handle == handle) return &entry;
    }
    return nullptr;
}

tRegCdHandle& tMovListaCdHandles::Add(int32_t handle) {
    if (tRegCdHandle* existing = Find(handle)) return *existing;
    tRegCdHandle* added = AddNew();
    added->Handle = handle;
    added->FileInfo = std::make_shared<tMovListaFileInfo>();
    // Created at once, so the file's counts can be read as zeros before the table is opened.
    added->FileInfo->Entry(tMovListaFileInfo::kFileEntry);
    return *added;
}

}  // namespace kovra

#include "messaging/kovra_conversas_ctb.h"

#include <cstring>
#include <new>

#include "messaging/kovra_folder.h"

namespace kovra {

namespace {

tKovraSecaoConversas* SectionOf(const char* record) {
    tKovraSecaoConversas* section = nullptr;
    std::memcpy(&section, record, sizeof section);
    return section;
}

}  // namespace

std::string tKovraSecaoConversas::ArchiveFolder() const {
    return Folder + "\\" + std::string(tBlocoRegKovraConversasCtb::kArchiveFolder);
}

tBlocoRegKovraConversas::tBlocoRegKovraConversas(TCD* client)
    : tBlocoDados(static_cast<int32_t>(sizeof(tKovraSecaoConversas*))), client_(client) {}

tBlocoRegKovraConversas::~tBlocoRegKovraConversas() {
    Clear();
}

void tBlocoRegKovraConversas::OnRemoving(char* record) {
    delete SectionOf(record);
    std::memset(record, 0, sizeof(tKovraSecaoConversas*));
}

tKovraSecaoConversas& tBlocoRegKovraConversas::AddSection(std::string_view tableName,
                                                          std::string_view caption,
                                                          std::string_view keyPrefix,
                                                          std::string_view fileName,
                                                          std::string_view folder, bool shared) {
    auto section = std::make_unique<tKovraSecaoConversas>();
    section->TableName = std::string(tableName);
    section->FileName = std::string(fileName);
    section->Folder = KovraFile(folder);
    section->Caption = std::string(caption);
    section->KeyPrefix = std::string(keyPrefix);
    section->Shared = shared;
    const std::string archiveTable =
        section->TableName + std::string(tBlocoRegKovraConversasCtb::kArchiveSuffix);
    section->Active = std::make_unique<tBlocoRegKovraConversa>(
        section->TableName, section->KeyPrefix, section->Folder + "\\" + section->FileName,
        client_);
    section->ActiveLock = std::make_unique<tBlocoRegKovraConversaLock>(section->TableName, client_);
    section->Archive = std::make_unique<tBlocoRegKovraConversa>(
        archiveTable, section->KeyPrefix, section->ArchiveFolder() + "\\" + section->FileName,
        client_);
    section->ArchiveLock = std::make_unique<tBlocoRegKovraConversaLock>(archiveTable, client_);
    tKovraSecaoConversas* raw = section.release();
    if (Append(&raw) < 0) {
        std::unique_ptr<tKovraSecaoConversas> lost(raw);
        throw std::bad_alloc();
    }
    return *raw;
}

tKovraSecaoConversas* tBlocoRegKovraConversas::Section(int32_t i) const {
    const char* record = At(i);
    return record == nullptr ? nullptr : SectionOf(record);
}

tKovraSecaoConversas* tBlocoRegKovraConversas::SectionByTable(std::string_view tableName) const {
    for (int32_t i = 0; i < Count(); ++i) {
        if (Section(i)->TableName == tableName) return Section(i);
    }
    return nullptr;
}

bool tBlocoRegKovraConversas::OpenSectionTable(tKovraSecaoConversas& section, bool archive,
                                               ProgressIndicator* progress) {
    return section.Table(archive).OpenAndLoad(progress) && section.Locks(archive).OpenLocks();
}

void tBlocoRegKovraConversas::CloseSectionTable(tKovraSecaoConversas& section, bool archive) {
    section.Table(archive).Close();
    section.Locks(archive).Close();
}

int32_t tBlocoRegKovraConversas::SetUnread(std::string_view tableName, int32_t unread) {
    int32_t total = 0;
    {
        std::lock_guard guard(lock_);
        if (tKovraSecaoConversas* section = SectionByTable(tableName)) section->Unread = unread;
        for (int32_t i = 0; i < Count(); ++i) {
            if (!Section(i)->Shared) total += Section(i)->Unread;
        }
    }
    if (OnBadgeChanged) OnBadgeChanged(total);
    return total;
}

int32_t tBlocoRegKovraConversas::TotalUnread() const {
    std::lock_guard guard(lock_);
    int32_t total = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!Section(i)->Shared) total += Section(i)->Unread;
    }
    return total;
}

tBlocoRegKovraConversasCtb::tBlocoRegKovraConversasCtb(TCD* client)
    : tBlocoRegKovraConversas(client) {
    AddSection(kMessages, "Mensagens", "$CNV$", "KovraConversas.Dat", "\\Mensagens", false);
    AddSection(kNotifications,
               "Notifica\xE7\xF5"
               "es Recebidas",
               "$NTF$", "KovraNotificacoes.Dat", "\\Notificacoes", false);
    AddSection(kAnnouncements, "An\xFAncios", "$ANC$", "KovraAnuncios.Dat", "\\Anuncios", true);
}

}  // namespace kovra

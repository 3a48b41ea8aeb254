#pragma once
// The sections of conversations. tBlocoRegKovraConversas is the section list:
// a data block whose entries own their server tables (the active conversation
// table, its archive, and their lock tables). tBlocoRegKovraConversasCtb is
// the list with the three sections of the system, created in their order:
// "Mensagens", "Notificações Recebidas" and "Anúncios"; one process-wide
// instance, made by the program at start-up.
//
// Each section reports its unread total; the total over the sections that do
// not share their readings (announcements never count) is the number drawn
// on the program's icon, 0 for the plain icon.
//
// Thread rules: tables on the UI thread; the unread counts and the total are
// taken under the list's lock, since every section's refresh reports them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "messaging/kovra_conversa.h"
#include "messaging/kovra_conversa_lock.h"
#include "protocol/data_block.h"

namespace kovra {

class ProgressIndicator;
class TCD;

struct tKovraSecaoConversas {
    std::string TableName;
    std::string FileName;  // inside the section folder
    std::string Folder;    // the section folder on the server ("Kovra\Mensagens")
    std::string Caption;
    std::string KeyPrefix;
    // Out of the icon's total, and read in the shared mode.
    bool Shared = false;
    std::unique_ptr<tBlocoRegKovraConversa> Active;
    std::unique_ptr<tBlocoRegKovraConversaLock> ActiveLock;
    int32_t Unread = 0;
    std::unique_ptr<tBlocoRegKovraConversa> Archive;
    std::unique_ptr<tBlocoRegKovraConversaLock> ArchiveLock;

    // "<Folder>\Arquivadas".
    std::string ArchiveFolder() const;
    tBlocoRegKovraConversa& Table(bool archive) const { return archive ? *Archive : *Active; }
    tBlocoRegKovraConversaLock& Locks(bool archive) const {
        return archive ? *ArchiveLock : *ActiveLock;
    }
};

class tBlocoRegKovraConversas : public tBlocoDados {
  public:
    explicit tBlocoRegKovraConversas(TCD* client = nullptr);
    ~tBlocoRegKovraConversas() override;

    void OnRemoving(char* record) override;

    // folder: the section's folder after the messaging folder ("\Mensagens").
    tKovraSecaoConversas& AddSection(std::string_view tableName, std::string_view caption,
                                     std::string_view keyPrefix, std::string_view fileName,
                                     std::string_view folder, bool shared);
    tKovraSecaoConversas* Section(int32_t i) const;
    // Compares with the active table's name exactly.
    tKovraSecaoConversas* SectionByTable(std::string_view tableName) const;

    // Opens and loads the conversation table (archive or active), switches it
    // to its indexed key order, then opens its lock table.
    bool OpenSectionTable(tKovraSecaoConversas& section, bool archive,
                          ProgressIndicator* progress = nullptr);
    void CloseSectionTable(tKovraSecaoConversas& section, bool archive);

    // Stores the section's count and answers the new total.
    int32_t SetUnread(std::string_view tableName, int32_t unread);
    int32_t TotalUnread() const;
    // Called with the new total after every report: the windows redraw the
    // icon (0: the plain icon; otherwise the number over it).
    std::function<void(int32_t total)> OnBadgeChanged;

  private:
    TCD* client_;
    mutable std::mutex lock_;
};

class tBlocoRegKovraConversasCtb : public tBlocoRegKovraConversas {
  public:
    static constexpr std::string_view kMessages = "KOVRAMENSCTB";
    static constexpr std::string_view kNotifications = "KOVRANOTIFCTB";
    static constexpr std::string_view kAnnouncements = "KOVRAANUNCCTB";
    static constexpr std::string_view kArchiveSuffix = "_ARQ";
    static constexpr std::string_view kArchiveFolder = "Arquivadas";

    explicit tBlocoRegKovraConversasCtb(TCD* client = nullptr);
};

}  // namespace kovra

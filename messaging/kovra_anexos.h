#pragma once
// tBlocoRegKovraAnexos: the attachments of one message, in list order. Each
// entry names a file by its number within the message; the bytes live on the
// data server in "<messaging data folder>\Anexos\KovraConversaID_<key>
// MSG<6 digits>ANX<6 digits>.dat", and in memory only while a message is
// posted or an attachment opened. An entry owns its loaded content.
//
// Entry layout: number (int32), file name (counted 255), size (int32), local
// path (counted 255), content (owned std::string*, null when not loaded).
//
// Thread rules: UI thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/field_checks.h"
#include "protocol/data_block.h"

namespace kovra {

class ProgressWindow;
class TCD;

struct tRegKovraAnexo {
    int32_t Number = 0;
    std::string FileName;
    int32_t Size = 0;
    std::string LocalPath;
};

class tBlocoRegKovraAnexos : public tBlocoDados {
  public:
    static constexpr std::string_view kSubFolder = "Anexos";
    static constexpr int32_t kNameCapacity = 255;
    static constexpr int32_t kNumberAt = 0;
    static constexpr int32_t kFileNameAt = 4;
    static constexpr int32_t kSizeAt = kFileNameAt + 1 + kNameCapacity;
    static constexpr int32_t kLocalPathAt = kSizeAt + 4;
    static constexpr int32_t kContentAt = kLocalPathAt + 1 + kNameCapacity;
    static constexpr int32_t kEntrySize = kContentAt + static_cast<int32_t>(sizeof(void*));

    tBlocoRegKovraAnexos();
    ~tBlocoRegKovraAnexos() override;

    std::string ConversationKey;
    int32_t MessageNumber = 0;
    // The messaging data folder on the server (see kovra_caminhos.h).
    std::string DataFolder;

    void OnRemoving(char* record) override;
    // A received entry comes without the sender's content.
    char* Receive(const char* record) override;

    tRegKovraAnexo Entry(int32_t i) const;
    // Null when the entry's bytes are not loaded.
    const std::string* Content(int32_t i) const;
    std::string* MutableContent(int32_t i);
    // Loads the bytes into the entry and sets its size.
    void SetContent(int32_t i, std::string bytes);

    // The entries, the conversation key and the message number of the other
    // list, without loaded contents.
    void CopyFrom(const tBlocoRegKovraAnexos& other);
    // An entry as the message's data text names it (no content).
    int32_t AddEntry(int32_t number, std::string_view fileName, int32_t size);
    // The entry of this path when it is listed already (paths compared
    // upper-cased); otherwise a new entry numbered after the highest number,
    // with the file's bytes loaded. The path is the workstation's own (its
    // file system's encoding, never converted); the entry is named after the
    // file's name through the file-name rule (StorableFileName: what a stored
    // name cannot hold becomes "_"), told in name when given. -1 when the file
    // cannot be read or its name is refused (name then holds the message).
    int32_t AddLocalFile(std::string_view path, FieldCheck* name = nullptr);
    // A new entry with bytes already in memory.
    int32_t AddContent(std::string_view fileName, std::string bytes);
    int32_t NextNumber() const;

    // "<DataFolder>\Anexos".
    std::string AttachmentFolder() const;
    std::string ServerFileName(int32_t i, bool withFolder) const;

    // Sends every loaded entry (or only entry `only`) to its server file,
    // empty ones included; every entry is tried. errors receives one line per
    // failure, joined by CR LF. True when nothing failed.
    bool Upload(TCD& client, ProgressWindow* window, std::string& errors, int32_t only = -1);
    // Fetches entry i into stream (into the entry's own content when none is
    // given). A server file whose size is not the entry's size is a failure.
    // True when error is empty.
    bool Download(TCD& client, int32_t i, std::string* stream, ProgressWindow* window,
                  std::string& error);
};

}  // namespace kovra

/*
 * Keeps the attachments of one message as fixed-size records and moves their bytes between local
 * files, memory and the data server. Each record carries a raw pointer to a heap string, so the
 * removal hook frees it and a received copy starts without one. A local file comes in through
 * AddLocalFile, which reads the bytes before AddContent makes the entry and SetContent fills it.
 * Upload and Download build server paths from DataFolder, ConversationKey and MessageNumber, so
 * these must be set before either runs.
 */
#include "messaging/kovra_anexos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "dataclient/record_header.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/code_page.h"
#include "foundation/text_rules.h"
#include "messaging/input_fields.h"
#include "messaging/kovra_caminhos.h"
#include "messaging/progress_window.h"

namespace kovra {

namespace rh = record_header;

namespace {

// Six is the least width, not a limit: 42 gives "000042", while 1234567 keeps its seven digits.
std::string Digits6(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", static_cast<int>(number));
    return text;
}

// The pointer is copied out with memcpy because the record is a plain char buffer. Its offset
// comes to 520: 4 for the number, 256 for the counted name, 4 for the size and 256 for the counted
// path.
std::string* ContentPointer(const char* record) {
    std::string* content = nullptr;
    std::memcpy(&content, record + tBlocoRegKovraAnexos::kContentAt, sizeof content);
    return content;
}

void SetContentPointer(char* record, std::string* content) {
    std::memcpy(record + tBlocoRegKovraAnexos::kContentAt, &content, sizeof content);
}

int32_t GetInt(const char* record, int32_t at) {
    int32_t value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

void SetInt(char* record, int32_t at, int32_t value) {
    std::memcpy(record + at, &value, sizeof value);
}

// An empty file gives an empty string; only a failure to open or read gives nullopt, so callers
// can tell the two apart.
std::optional<std::string> ReadLocalFile(std::string_view path) {
    std::ifstream in(std::filesystem::path(std::string(path)), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A local path's file name, whichever separator the workstation uses.
std::string LocalFileName(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

tBlocoRegKovraAnexos::tBlocoRegKovraAnexos() : tBlocoDados(kEntrySize) {}

// Once the base destructor runs, a virtual call no longer reaches this class's OnRemoving, so the
// entries have to be cleared here for their contents to be freed.
tBlocoRegKovraAnexos::~tBlocoRegKovraAnexos() {
    Clear();
}

// Deleting null does nothing, so entries without content need no test; the reset keeps a second
// call from freeing the same string twice.
void tBlocoRegKovraAnexos::OnRemoving(char* record) {
    delete ContentPointer(record);
    SetContentPointer(record, nullptr);
}

char* tBlocoRegKovraAnexos::Receive(const char* record) {
    char* copy = tBlocoDados::Receive(record);
    // The copied bytes include the sender's pointer; keeping it would make two records own, and
    // later delete, one string.
    if (copy != nullptr) SetContentPointer(copy, nullptr);
    return copy;
}

tRegKovraAnexo tBlocoRegKovraAnexos::Entry(int32_t i) const {
    const char* r = At(i);
    if (r == nullptr) return {};
    return {GetInt(r, kNumberAt), std::string(rh::CountedText(r + kFileNameAt)), GetInt(r, kSizeAt),
            std::string(rh::CountedText(r + kLocalPathAt))};
}

const std::string* tBlocoRegKovraAnexos::Content(int32_t i) const {
    const char* r = At(i);
    return r == nullptr ? nullptr : ContentPointer(r);
}

// Asking for the content is enough to make an entry count as loaded: the empty string created here
// is not null, which is the test Upload applies.
std::string* tBlocoRegKovraAnexos::MutableContent(int32_t i) {
    char* r = At(i);
    if (r == nullptr) return nullptr;
    if (ContentPointer(r) == nullptr) SetContentPointer(r, new std::string());
    return ContentPointer(r);
}

void tBlocoRegKovraAnexos::SetContent(int32_t i, std::string bytes) {
    std::string* content = MutableContent(i);
    if (content == nullptr) return;
    // The size field holds 32 bits, so the recorded size stops at 2147483647. It is taken before
    // the move below, which may leave bytes empty.
    const auto size = std::min<size_t>(bytes.size(), std::numeric_limits<int32_t>::max());
    SetInt(At(i), kSizeAt, static_cast<int32_t>(size));
    *content = std::move(bytes);
}

void tBlocoRegKovraAnexos::CopyFrom(const tBlocoRegKovraAnexos& other) {
    // Clearing first would otherwise empty the very list being copied.
    if (&other == this) return;
    Clear();
    other.CopyTo(*this);
    ConversationKey = other.ConversationKey;
    MessageNumber = other.MessageNumber;
}

// The content pointer is not written here, so AddNew must hand out the record with that field
// already null.
int32_t tBlocoRegKovraAnexos::AddEntry(int32_t number, std::string_view fileName, int32_t size) {
    char* r = AddNew();
    if (r == nullptr) return -1;
    SetInt(r, kNumberAt, number);
    rh::SetCountedText(r + kFileNameAt, fileName.substr(0, kNameCapacity), kNameCapacity);
    SetInt(r, kSizeAt, size);
    return Count() - 1;
}

int32_t tBlocoRegKovraAnexos::AddLocalFile(std::string_view path, FieldCheck* name) {
    const std::string local = Trim(path);
    // Kept as text to show and compare; the file is read by its own path.
    const std::string shown = Cp1252Text(local);
    const FieldCheck check = StorableFileName(kAttachmentNameField, LocalFileName(local));
    if (name != nullptr) *name = check;
    const std::string wanted = UpperText(shown);
    // The list is searched before a refused name ends the call, so a path already listed still
    // answers its position. "c:\a.txt" and "C:\A.TXT" are the same entry.
    for (int32_t i = 0; i < Count(); ++i) {
        if (UpperText(Trim(Entry(i).LocalPath)) == wanted) return i;
    }
    if (!check.Passed()) return -1;
    auto bytes = ReadLocalFile(local);
    if (!bytes) return -1;
    const int32_t i = AddContent(check.Text, std::move(*bytes));
    if (i >= 0) rh::SetCountedText(At(i) + kLocalPathAt, shown, kNameCapacity);
    return i;
}

int32_t tBlocoRegKovraAnexos::AddContent(std::string_view fileName, std::string bytes) {
    // The size 0 is a placeholder that SetContent replaces with the real one.
    const int32_t i = AddEntry(NextNumber(), fileName, 0);
    if (i >= 0) SetContent(i, std::move(bytes));
    return i;
}

// Gaps are not filled: entries numbered 1, 2 and 5 give 6, and an empty list gives 1.
int32_t tBlocoRegKovraAnexos::NextNumber() const {
    int32_t highest = 0;
    for (int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, GetInt(At(i), kNumberAt));
    return highest + 1;
}

std::string tBlocoRegKovraAnexos::AttachmentFolder() const {
    return DataFolder + "\\" + std::string(kSubFolder);
}

// For message 12 and entry number 3 the name ends in "MSG000012ANX000003.dat". The entry's own
// number is used, not its position, so removing another entry does not change which file it means.
std::string tBlocoRegKovraAnexos::ServerFileName(int32_t i, bool withFolder) const {
    const std::string name = MessageTableName(ConversationKey) + "MSG" + Digits6(MessageNumber) +
                             "ANX" + Digits6(Entry(i).Number) + ".dat";
    return withFolder ? AttachmentFolder() + "\\" + name : name;
}

bool tBlocoRegKovraAnexos::Upload(TCD& client, ProgressWindow* window, std::string& errors,
                                  int32_t only) {
    errors.clear();
    ProgressWindowScope progress(window, "Carga do Arquivo para o Servidor");
    bool foldersMade = false;
    for (int32_t i = 0; i < Count(); ++i) {
        const std::string* content = Content(i);
        // An entry without loaded content is passed over and is not reported as a failure.
        if ((only >= 0 && i != only) || content == nullptr) continue;
        const tRegKovraAnexo entry = Entry(i);
        progress.AddLine(std::to_string(entry.Size) + " bytes : " + entry.FileName);
        const std::string target = ServerFileName(i, true);
        bool written = false;
        try {
            // The folders are made only once there is something to send, parent first. If making
            // them throws, the flag stays false and the next entry tries again.
            if (!foldersMade) {
                client.CreateFolder(DataFolder);
                client.CreateFolder(AttachmentFolder());
                foldersMade = true;
            }
            written = client.WriteStreamToFile(target, *content, progress.Bar());
        } catch (const EServidorDadosError&) {
            // Shown by the data client; the other entries are still tried.
        }
        if (written) continue;
        if (!errors.empty()) errors += "\r\n";
        errors += "Falha ao Gravar (" + entry.FileName + ") : " + target;
    }
    return errors.empty();
}

bool tBlocoRegKovraAnexos::Download(TCD& client, int32_t i, std::string* stream,
                                    ProgressWindow* window, std::string& error) {
    error.clear();
    // MutableContent answers null only when there is no entry i, which is the case refused below.
    if (stream == nullptr) stream = MutableContent(i);
    if (stream == nullptr) {
        error = "ERRO !";
        return false;
    }
    // Emptied before the server is asked, so a missing file leaves no earlier bytes in the
    // caller's stream.
    stream->clear();
    const tRegKovraAnexo entry = Entry(i);
    const std::string source = ServerFileName(i, true);
    bool failed = false;
    try {
        if (!client.ServerFileExists(source)) {
            // Also when the question could not be asked: the file was not found.
            error = "Arquivo fonte (" + source + ") n\xE3o existe no servidor.";
            return false;
        }
        ProgressWindowScope progress(window, "Download");
        progress.AddLine("Nome do Arquivo Fonte no Servidor : " + source);
        progress.AddLine("Carregando " + std::to_string(entry.Size) + " bytes");
        client.ReadFileToStream(source, *stream, progress.Bar());
    } catch (const EServidorDadosError&) {
        failed = true;  // shown by the data client
    }
    // An empty file reads as "nothing read"; what counts is that the reading
    // did not fail and that every byte the entry announces arrived, and no more.
    if (failed || stream->size() != static_cast<size_t>(std::max(entry.Size, 0))) {
        stream->clear();
        error = "Falha ao Carregar : " + source;
    }
    return error.empty();
}

}  // namespace kovra

/*
 * Turns key and value calls into reads and updates of one settings file, either directly or
 * through the calling thread's batch. OpenKey normalizes KeyPath and keeps the result in
 * openPath_, which ReadValue and WriteValue then need; the typed readers and writers are thin
 * layers over those two. Without a batch, a read loads the file anew and a write goes through
 * UpdateSettingsFile. While currentBatch is set, both work on the batch's snapshot, and Commit
 * replays the recorded changes in a single update.
 */
#include "foundation/obj_registro.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "foundation/settings_file.h"

namespace kovra {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(geteuid())) {
        if (entry->pw_dir) return entry->pw_dir;
    }
    return std::string();
}

}  // namespace

// What a batch has seen and changed: the file as first read (with the batch's
// changes applied) answers opens and reads; the changes are replayed over the
// file as it is at commit time, so values other programs wrote meanwhile stay.
struct tObjRegistro::Batch::State {
    std::string File;
    bool Loaded = false;
    SettingsDocument Document;
    std::vector<std::function<void(SettingsDocument&)>> Changes;

    // Loaded is set before the attempt, so a file that is absent or unreadable is tried once and
    // the batch then goes on from an empty document.
    SettingsDocument& Snapshot() {
        if (!Loaded) {
            Loaded = true;
            if (!LoadSettingsFile(File, Document)) Document = SettingsDocument();
        }
        return Document;
    }
    // A change can run twice, here on the snapshot and again in Commit on the file's document, so
    // it must own copies of what it uses and must not consume them.
    void Change(std::function<void(SettingsDocument&)> change) {
        change(Snapshot());
        Changes.push_back(std::move(change));
    }
};

namespace {

// One pointer per thread: the tObjRegistro objects of a thread share its batch while other threads
// keep going to the file.
thread_local tObjRegistro::Batch::State* currentBatch = nullptr;

}  // namespace

tObjRegistro::Batch::Batch() {
    if (currentBatch != nullptr) {
        joined_ = true;
        return;
    }
    try {
        state_ = new State();
        state_->File = FilePath();
        currentBatch = state_;
    } catch (...) {
        state_ = nullptr;  // no batch: writes go one by one
    }
}

tObjRegistro::Batch::~Batch() {
    Commit();
}

bool tObjRegistro::Batch::Commit() {
    if (joined_ || state_ == nullptr) return true;
    // Detaching the state first makes a second Commit, such as the destructor's after an explicit
    // one, return true without writing again.
    State* state = state_;
    state_ = nullptr;
    if (currentBatch == state) currentBatch = nullptr;
    bool written = true;
    try {
        if (!state->Changes.empty()) {
            written = UpdateSettingsFile(state->File, [&](SettingsDocument& document) {
                for (const auto& change : state->Changes)
                    change(document);
            });
        }
    } catch (...) {
        written = false;
    }
    delete state;
    return written;
}

tObjRegistro::tObjRegistro() : KeyPath(kProgramKey) {}

std::string tObjRegistro::FilePath() {
    const std::string configDir = Environment("KOVRA_CONFIG_DIR");
    if (!configDir.empty()) return configDir + "/registry.ini";
    // The base-directory rules ignore a relative XDG_CONFIG_HOME.
    const std::string xdg = Environment("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/kovra/registry.ini";
    const std::string home = HomeFolder();
    if (home.empty()) return std::string();
    return home + "/.config/kovra/registry.ini";
}

bool tObjRegistro::OpenKey(bool canCreate) {
    try {
        // Clearing first means that a failed reopening leaves the object closed rather than on its
        // previous key.
        openPath_.clear();
        const auto path = SettingsDocument::NormalizeKeyPath(KeyPath);
        const std::string file = currentBatch ? currentBatch->File : FilePath();
        if (!path || file.empty()) return false;
        if (currentBatch) {
            if (!currentBatch->Snapshot().HasSection(*path)) {
                if (!canCreate) return false;
                // The lambda holds its own string because it runs again at commit, after path is
                // gone.
                const std::string created = *path;
                currentBatch->Change([created](SettingsDocument& d) { d.AddSection(created); });
            }
            openPath_ = *path;
            return true;
        }
        SettingsDocument document;
        if (LoadSettingsFile(file, document) && document.HasSection(*path)) {
            openPath_ = *path;
            return true;
        }
        // AddSection leaves an existing section alone, so a key that another program creates
        // between the load above and the update below keeps its values.
        if (!canCreate) return false;
        // Creating the key stores it at once, as the registry did.
        if (!UpdateSettingsFile(file, [&](SettingsDocument& d) { d.AddSection(*path); })) {
            return false;
        }
        openPath_ = *path;
        return true;
    } catch (...) {
        openPath_.clear();
        return false;
    }
}

void tObjRegistro::Close() {
    openPath_.clear();
}

std::optional<SettingsValue> tObjRegistro::ReadValue(std::string_view name) const {
    try {
        if (!IsOpen()) return std::nullopt;
        SettingsDocument loaded;
        const SettingsDocument* document = &loaded;
        if (currentBatch) {
            document = &currentBatch->Snapshot();
        } else if (!LoadSettingsFile(FilePath(), loaded)) {
            return std::nullopt;
        }
        const SettingsValue* value = document->Find(openPath_, name);
        if (!value) return std::nullopt;
        // Copied out, since the pointer leads into a document that may be local to this call.
        return *value;
    } catch (...) {
        return std::nullopt;
    }
}

bool tObjRegistro::WriteValue(std::string_view name, SettingsValue value) {
    try {
        if (!IsOpen() || !SettingsDocument::IsValidName(name)) return false;
        if (currentBatch) {
            // value is captured by copy and passed on without a move, because the same lambda must
            // set it both in the snapshot and at commit.
            currentBatch->Change(
                [path = openPath_, name = std::string(name), value](SettingsDocument& document) {
                    document.Set(path, name, value);
                });
            return true;
        }
        return UpdateSettingsFile(FilePath(), [&](SettingsDocument& document) {
            document.Set(openPath_, name, std::move(value));
        });
    } catch (...) {
        return false;
    }
}

std::string tObjRegistro::ReadText(std::string_view name, std::string_view defaultValue) {
    const auto value = ReadValue(name);
    return value && value->IsText ? value->Text : std::string(defaultValue);
}

int32_t tObjRegistro::ReadInteger(std::string_view name, int32_t defaultValue) {
    const auto value = ReadValue(name);
    return value && !value->IsText ? value->Integer : defaultValue;
}

bool tObjRegistro::ReadBool(std::string_view name, bool defaultValue) {
    const auto value = ReadValue(name);
    // A nonzero integer counts as true, so a stored 2 reads as true, while a quoted "1" is text
    // and gives the default.
    return value && !value->IsText ? value->Integer != 0 : defaultValue;
}

bool tObjRegistro::WriteText(std::string_view name, std::string_view value) {
    return WriteValue(name, SettingsValue{true, std::string(value), 0});
}

bool tObjRegistro::WriteInteger(std::string_view name, int32_t value) {
    return WriteValue(name, SettingsValue{false, std::string(), value});
}

bool tObjRegistro::WriteBool(std::string_view name, bool value) {
    return WriteInteger(name, value ? 1 : 0);
}

}  // namespace kovra

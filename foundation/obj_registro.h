#pragma once

// tObjRegistro: typed access to one key of the per-user settings store, the
// "\Software\Norvane" tree. The store is an INI-style file (see
// settings_document.h) at $KOVRA_CONFIG_DIR/registry.ini when that variable
// is set, else $XDG_CONFIG_HOME/kovra/registry.ini, else
// ~/.config/kovra/registry.ini.
//
// No operation raises: a key that cannot be opened leaves readers on their
// defaults and makes writers answer false. Every write re-reads the file under
// an exclusive lock and replaces it atomically (temporary file + rename), so
// two programs of the user writing different values lose neither, and a crash
// never leaves a half-written file. Reads see the file as it is now.
//
// A Batch gathers the writes of a thread (saving a window's geometry writes
// dozens of values) into one such replacement:
//
//   {
//       tObjRegistro::Batch batch;
//       ... any tObjRegistro of this thread opens, reads, writes ...
//   }  // one re-read, fsync and rename of the file, when anything was written
//
// Inside a batch, opening and reading see the file as the batch first read it
// plus the batch's own writes, and a write answers true once the key is open;
// Commit tells whether the file was then written.
//
// One object belongs to one thread; separate objects may be used from
// separate threads and programs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/settings_document.h"

namespace kovra {

class tObjRegistro {
  public:
    static constexpr const char* kProgramKey = "\\Software\\Norvane";

    tObjRegistro();

    // The key that OpenKey opens; callers may change or extend it first.
    std::string KeyPath;

    bool OpenKey(bool canCreate);
    bool Open() { return OpenKey(true); }
    bool OpenExisting() { return OpenKey(false); }
    void Close();
    bool IsOpen() const { return !openPath_.empty(); }

    // The default when the key is not open, the value does not exist, or it
    // is stored with another type.
    std::string ReadText(std::string_view name, std::string_view defaultValue);
    int32_t ReadInteger(std::string_view name, int32_t defaultValue);
    bool ReadBool(std::string_view name, bool defaultValue);

    bool WriteText(std::string_view name, std::string_view value);
    bool WriteInteger(std::string_view name, int32_t value);
    bool WriteBool(std::string_view name, bool value);

    // Where the store lives for the current environment; empty when no
    // folder can be found.
    static std::string FilePath();

    class Batch {
      public:
        // A batch begun inside another one joins it: the outer one writes.
        Batch();
        // Commits what was not committed.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Writes the gathered changes in one replacement of the file (none
        // when nothing was written) and ends the batch; later operations of
        // the thread go to the file one by one again. True when nothing had
        // to be written or the file was written; a joined batch answers true.
        bool Commit();

        struct State;  // what the thread's batch has read and changed

      private:
        State* state_ = nullptr;  // owned unless joined
        bool joined_ = false;
    };

  private:
    std::optional<SettingsValue> ReadValue(std::string_view name) const;
    bool WriteValue(std::string_view name, SettingsValue value);

    std::string openPath_;
};

}  // namespace kovra

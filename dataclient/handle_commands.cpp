// Creating, opening and closing database handles, several tables at a time.

#include <vector>

#include "dataclient/codec/commands.h"
#include "dataclient/codec/reply_layouts.h"
#include "dataclient/codec/request_builders.h"
#include "dataclient/codec/text_lines.h"
#include "dataclient/database_handle.h"
#include "dataclient/handle_list.h"
#include "dataclient/reply_checks.h"
#include "dataclient/tcd.h"
#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {
namespace {

// The lines of a handle reply whose name is `name` (case-insensitive), each value
// split at its commas.
std::vector<std::vector<std::string>> ValuesOf(std::string_view data, std::string_view name) {
    // Repeated lines are all kept, in the order of the reply, because one reply carries a line for
    // each table.
    std::string text;
    ThrowOnLayoutError(ParseTextReply(data, text));
    std::vector<std::vector<std::string>> values;
    const std::string wanted = UpperText(name);
    for (const auto& [lineName, value] : ParseNameValueLines(text)) {
        if (UpperText(Trim(lineName)) == wanted)
            values.push_back(SplitFields(value, ',', true, false));
    }
    return values;
}

int32_t IntAt(const std::vector<std::string>& fields, size_t i) {
    // A missing field reads as 0, which the callers below refuse as a handle or a record size.
    return i < fields.size() ? IntFromText(fields[i]) : 0;
}

}  // namespace

// A reply read after its connection ended (the program's events run during
// the wait) must not fill the list that the next connection starts empty.
void TCD::ThrowIfConnectionEnded(uint64_t serial) const {
    if (connectionSerial_ != serial) throw EServidorDadosError(kErrConnectionLost);
}

void TCD::CreateHandles(std::span<tClienteBD* const> handles) {
    std::vector<std::pair<std::string, int>> tables;
    for (size_t slot = 0; slot < handles.size(); ++slot) {
        // The slot is the place in the whole span, nulls included. For {A, null, B} the request
        // carries slots 0 and 2, and a BDID value of "2,17" gives handle 17 to B.
        if (handles[slot] != nullptr) tables.emplace_back(handles[slot]->TableName(), slot);
    }
    const std::string prefix = ErrorPrefix(*FindCommand(63));
    // Taken before the wait, so the reply can be matched with the connection it was asked on.
    const uint64_t serial = connectionSerial_;
    Issue(requests::CreateHandles(tables), prefix, [&](std::string_view data) {
        ThrowIfConnectionEnded(serial);
        for (const auto& fields : ValuesOf(data, "BDID")) {
            const int32_t slot = IntAt(fields, 0);
            const int32_t handle = IntAt(fields, 1);
            // An unusable line is passed over and not raised here; the loop after this one reports
            // any table that is left without a handle.
            if (slot < 0 || static_cast<size_t>(slot) >= handles.size() || handle <= 0) continue;
            tClienteBD* object = handles[static_cast<size_t>(slot)];
            if (object == nullptr) continue;
            handles_->Add(handle);
            // A handle already held on this connection stays, so a second line for the same slot
            // does not replace the first.
            if (object->Handle() == 0) object->SetHandle(handle);
        }
        for (tClienteBD* object : handles) {
            if (object != nullptr && object->Handle() == 0) {
                throw EServidorDadosError(kErrGeneric,
                                          Trim(object->GetCaption()) + " : Handle n\xE3o criado.");
            }
        }
    });
}

bool TCD::OpenHandles(std::span<tClienteBD* const> handles) {
    // Tested before the loop, so a refused call leaves the tables' record buffers in place.
    if (!CanIssue()) return false;
    std::vector<int> numbers;
    const std::string prefix = ErrorPrefix(*FindCommand(64));
    for (tClienteBD* object : handles) {
        if (object == nullptr) continue;
        // The old buffer goes before the handle is checked, so the table's record pointer is null
        // while the request waits and stays null if the open fails.
        object->ReleaseRecord();
        RaiseShownOnError(prefix, [&] {
            if (object->Handle() <= 0 || handles_->Find(object->Handle()) == nullptr) {
                throw EServidorDadosError(kErrHandleNotFound);
            }
        });
        numbers.push_back(object->Handle());
    }
    const uint64_t serial = connectionSerial_;
    return Issue(requests::OpenHandles(numbers), prefix, [&](std::string_view data) {
        ThrowIfConnectionEnded(serial);
        const auto lines = ValuesOf(data, "BDHANDLE");
        for (tClienteBD* object : handles) {
            if (object == nullptr) continue;
            const std::vector<std::string>* line = nullptr;
            for (const auto& fields : lines) {
                // There is no early exit: if a handle is listed twice, its last line counts.
                if (IntAt(fields, 0) == object->Handle()) line = &fields;
            }
            // A missing line and a line without a usable size both end as 0 and are reported as a
            // failed open. A value of "17,120,3500" means handle 17, records of 120 bytes and 3500
            // records; a fourth field, when present, decides the flag.
            const int32_t size = line != nullptr ? IntAt(*line, 1) : 0;
            if (size <= 0) {
                // Tables are handled in span order, so those before the refused one have already
                // run their opening hooks.
                throw EServidorDadosError(
                    kErrGeneric, Trim(object->GetCaption()) + " : N\xE3o foi poss\xEDvel abrir.");
            }
            tRegCdHandle& entry = handles_->Add(object->Handle());
            entry.RecordSize = size;
            tRegFileInfo& file = entry.FileInfo->Entry(tMovListaFileInfo::kFileEntry);
            file.RecordSize = size;
            file.RecordCount = IntAt(*line, 2);
            file.Flag = IsSim(line->size() > 3 ? Trim((*line)[3]) : std::string()) ? 1 : 0;
            // The entry is filled and the buffer allocated before the hooks run, so Opened and
            // OpenedSecondStep can already use Record, Fields.Record and RecordCount.
            object->AllocateRecord(size);
            object->Opened();
            object->OpenedSecondStep();
        }
    });
}

void TCD::CloseHandles(std::span<tClienteBD* const> handles) {
    std::vector<int> numbers;
    for (tClienteBD* object : handles) {
        if (object == nullptr) continue;
        // Closing runs while the record buffer still exists; the hook can read Record for the last
        // time here.
        object->Closing();
        object->ReleaseRecord();
        // A handle from an ended connection answers 0 and is not sent. The others keep their
        // number and list entry after the close, so they pass the check in OpenHandles again on
        // the same connection.
        if (object->Handle() > 0) numbers.push_back(object->Handle());
    }
    // With no handle of this connection left, there is nothing to ask of the server.
    if (numbers.empty()) return;
    Issue(requests::CloseHandles(numbers), ErrorPrefix(*FindCommand(65)));
}

}  // namespace kovra

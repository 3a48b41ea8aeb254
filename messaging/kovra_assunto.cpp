/*
 * Holds the table of conversation subjects as a block loaded from the server and completed with
 * built-in subjects that are added in memory. Load asks whether the table changed, rereads it if
 * so, adds the built-ins whose codes are absent and only then calls the owner's OnLoaded. The
 * current sort mode decides which key Key builds, and FindCode depends on that key.
 * LoadOfferedSubjects fills a temporary table and copies the subjects of the wanted departments
 * into the caller's block.
 */
#include "messaging/kovra_assunto.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/comma_list.h"
#include "foundation/file_store_codes.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"
#include "masterdata/key_texts.h"
#include "masterdata/raw_fields.h"
#include "messaging/kovra_folder.h"
#include "messaging/single_line.h"

namespace kovra {

namespace rh = record_header;
using Self = tBlocoRegKovraAssunto;

namespace {

struct BuiltIn {
    int32_t Code;
    const char* Text;
    int16_t Periodicity;
    int16_t Department;
};

// The second text is split after \xED because a hex escape takes in every hex digit that follows,
// and the "d" of "dos" is one.
constexpr BuiltIn kBuiltIns[] = {
    {1, "Trabalhador, Incluido", 0, 1},
    {2,
     "Trabalhador, Dados Pessoais Inclu\xED"
     "dos",
     0, 1},
    {3, "Trabalhador, Dados Pessoais Alterados", 0, 1},
    {4, "Arquivo Postado", 3, 0},
};

std::string TextAt(const char* record) {
    return raw::TextAt(record, Self::kTextAt, tRegKovraAssunto::kTextCapacity);
}

}  // namespace

Self::tBlocoRegKovraAssunto(TCD* client)
    : tBlocoRegClienteBC(kRecordSize, std::string(kTableName), client) {
    FileName = KovraFile(kFile);
    SetSortMode(kByText);
}

std::string Self::CodeKey(int32_t code) {
    return ZeroPadNumber(10, 0, code);
}

// Numbers are padded to a fixed width so that comparing keys as text gives numeric order:
// unpadded, "10" would sort before "2". Within one department or periodicity the upper-cased text
// decides.
std::string Self::Key(int32_t i) const {
    const char* r = At(i);
    switch (SortMode()) {
        case kByCode:
            return RightAligned(rh::Id(r), 10);
        case kByText:
            return UpperText(TextAt(r));
        case kByDepartment:
            return RightAligned(raw::Int16At(r, kDepartmentAt), 2) + UpperText(TextAt(r));
        case kByPeriodicity:
            return RightAligned(raw::Int16At(r, kPeriodicityAt), 2) + UpperText(TextAt(r));
        default:
            return {};
    }
}

// Items 1 to 3 are text, periodicity and department, the order in which ToText writes them; a
// change to one method needs the same change in the other.
void Self::SetFromText(const std::string& text, char* record) {
    const auto values = SplitFields(text, ',', false, true);
    raw::SetTextAt(record, kTextAt, Trim(ListItem(values, 1)), tRegKovraAssunto::kTextCapacity);
    raw::SetInt16At(record, kPeriodicityAt, static_cast<int16_t>(IntFromText(ListItem(values, 2))));
    raw::SetInt16At(record, kDepartmentAt, static_cast<int16_t>(IntFromText(ListItem(values, 3))));
}

std::string Self::ToText(const char* record) const {
    return QuotedList(
        "", {Trim(SingleLine(TextAt(record))), std::to_string(raw::Int16At(record, kPeriodicityAt)),
             std::to_string(raw::Int16At(record, kDepartmentAt))});
}

// The base class copies its own part; everything from kTextAt to the end of the record is added
// here.
void Self::CopyRecord(const char* from, char* to) {
    tBlocoRegClienteBC::CopyRecord(from, to);
    std::copy(from + kTextAt, from + kRecordSize, to + kTextAt);
}

// The built-ins live only in this block, so the change check counts the
// records that came from the server; otherwise every load would find the
// block "changed" and read the whole table again. The owner's OnLoaded must
// see the block with the built-ins in it.
bool Self::Load(bool force, ProgressIndicator* progress) {
    // False means either that the table could not be queried or read, or that nothing changed.
    // With 10 server records and 4 built-ins the block holds 14, but 10 is compared with the
    // server's count, and the change stamp must match as well.
    if (!force) {
        if (!GetInfo()) return false;
        if (ServerRecordCount() == Status.RecordCount && LoadedStamp == Status.ChangeStamp) {
            return false;
        }
    }
    // The callback is set aside so that the base load cannot call it before the built-ins are in.
    // It is cleared explicitly because a moved-from std::function has no guaranteed state, and it
    // is put back before the result is tested, so a failed load keeps it.
    auto onLoaded = std::move(OnLoaded);
    OnLoaded = nullptr;
    const bool loaded = tBlocoRegClienteBC::Load(true, progress);
    OnLoaded = std::move(onLoaded);
    if (!loaded) return false;
    AddBuiltIns();
    if (OnLoaded) OnLoaded(*this);
    return true;
}

int32_t Self::ServerRecordCount() const {
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        // Built-ins are added with handle 0, so a positive handle marks a record that came from
        // the server.
        if (rh::Handle(At(i)) > 0) ++count;
    }
    return count;
}

bool Self::OpenAndLoad(ProgressIndicator* progress) {
    return Open("", true, false, 0, false, progress, true, false);
}

void Self::AddBuiltIns() {
    for (const BuiltIn& builtIn : kBuiltIns) {
        // A server record with the same code takes precedence over the built-in one.
        if (PositionOfId(builtIn.Code) >= 0) continue;
        Add({0, builtIn.Code, CodeKey(builtIn.Code), builtIn.Text, builtIn.Periodicity,
             builtIn.Department});
    }
    Sort();
}

// The position must exist, since the record is read without a null test.
tRegKovraAssunto Self::Entry(int32_t i) const {
    const char* r = At(i);
    return {rh::Handle(r),
            rh::Id(r),
            std::string(rh::Key(r)),
            TextAt(r),
            raw::Int16At(r, kPeriodicityAt),
            raw::Int16At(r, kDepartmentAt)};
}

namespace {

void FillSubjectRecord(const tRegKovraAssunto& subject, char* record) {
    rh::SetHandle(record, subject.Handle);
    rh::SetId(record, subject.Code);
    rh::SetKey(record, subject.Key);
    raw::SetTextAt(record, Self::kTextAt, subject.Text, tRegKovraAssunto::kTextCapacity);
    raw::SetInt16At(record, Self::kPeriodicityAt, subject.Periodicity);
    raw::SetInt16At(record, Self::kDepartmentAt, subject.Department);
}

}  // namespace

// Appended unsorted: callers sort once after a batch.
int32_t Self::Add(const tRegKovraAssunto& subject) {
    // Zeroed so that the bytes FillSubjectRecord does not write have a defined value.
    std::vector<char> record(kRecordSize, '\0');
    FillSubjectRecord(subject, record.data());
    return Append(record.data());
}

// Switches the block to code order and leaves it there, so positions taken before the call may no
// longer mean the same entry. The searched key must be built exactly as Key builds it for kByCode,
// ten places wide.
std::optional<tRegKovraAssunto> Self::FindCode(int32_t code) {
    SetSortMode(kByCode);
    const char* found = tBlocoDados::FindKey(RightAligned(code, 10));
    if (found == nullptr) return std::nullopt;
    return Entry(Current());
}

std::string Self::TextOfCode(int32_t code) {
    const auto subject = FindCode(code);
    return subject ? subject->Text : std::string();
}

// Built-in codes count too. With only codes 1 to 4 present the answer is the larger of 5 and
// kFirstFreeCode.
int32_t Self::NextFreeCode() const {
    int32_t highest = 0;
    for (int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, rh::Id(At(i)));
    // Adding one to the largest int32_t would overflow, which is undefined for signed numbers.
    if (highest >= INT32_MAX) return INT32_MAX;
    return std::max(highest + 1, kFirstFreeCode);
}

// Changes the caller's subject as well: its text is tidied, and a new one receives its key here
// and its handle and code from the record after the insert. The block is touched only after the
// server accepted the change.
bool Self::Store(tRegKovraAssunto& subject, bool isNew) {
    subject.Text = Trim(SingleLine(subject.Text));
    if (isNew) subject.Key = CodeKey(subject.Code);
    std::vector<char> record(kRecordSize, '\0');
    FillSubjectRecord(subject, record.data());
    if (isNew) {
        // Identifier mode 2: the server takes the number of the key as identifier.
        if (!Insert(record.data(), 2, false, false)) return false;
        subject.Handle = rh::Handle(record.data());
        subject.Code = rh::Id(record.data());
        AddSorted(record.data());
        return true;
    }
    if (!Write(record.data(), false, true)) return false;
    // A subject that is not loaded in this block is still written to the server; there is just no
    // row to move.
    const int32_t at = PositionOfHandle(subject.Handle);
    if (at >= 0) Reposition(record.data(), at, true);
    return true;
}

// When the table cannot be loaded, offered keeps what it held. The entries are copied, so they
// outlive the temporary table.
bool LoadOfferedSubjects(TCD& client, uint16_t departments, tBlocoRegKovraAssunto& offered) {
    tBlocoRegKovraAssunto subjects(&client);
    if (!subjects.OpenAndLoad()) {
        ShowError("Tabela : Assuntos : N\xE3o Conectada.");
        return false;
    }
    FilterByDepartments(subjects, departments, offered);
    subjects.Close();
    return true;
}

void FilterByDepartments(const tBlocoRegKovraAssunto& source, uint16_t departments,
                         tBlocoRegKovraAssunto& target) {
    // The target is emptied first, so it must not be the same block as the source.
    target.Clear();
    for (int32_t i = 0; i < source.Count(); ++i) {
        const tRegKovraAssunto subject = source.Entry(i);
        // A mask of 0 means no filter, and the source's order is then kept; a filtered list is
        // sorted by the target's own mode.
        if (departments == 0 || (DepartmentBit(subject.Department) & departments) != 0) {
            target.Add(subject);
        }
    }
    if (departments != 0) target.Sort();
}

}  // namespace kovra

#pragma once
// tBlocoRegKovraAssunto: the subjects table "KOVRAASSUNTOS". A subject is a
// numbered description that also fixes a conversation's department and which
// parts of its reference period it uses. Codes below 1000 are the system's own:
// the built-in subjects are added to the loaded block after every full load
// (never written to the server) unless the server already has their code.
//
// Sort modes: 1 the code right-aligned in 10, 2 (default) the upper-cased text,
// 3 the department right-aligned in 2 then the text, 4 the periodicity
// right-aligned in 2 then the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dataclient/record_block.h"

namespace kovra {

class ProgressIndicator;
class TCD;

struct tRegKovraAssunto {
    static constexpr int32_t kTextCapacity = 128;

    int32_t Handle = 0;
    int32_t Code = 0;  // the record's identifier
    std::string Key;   // the code in 10 zero-padded digits
    std::string Text;
    int16_t Periodicity = 0;
    int16_t Department = 0;

    bool operator==(const tRegKovraAssunto&) const = default;
};

class tBlocoRegKovraAssunto : public tBlocoRegClienteBC {
  public:
    static constexpr std::string_view kTableName = "KOVRAASSUNTOS";
    static constexpr std::string_view kFile = "\\KovraAssuntos\\KovraAssuntos.Dat";
    static constexpr int32_t kFirstFreeCode = 1000;
    enum SortModes : int32_t { kByCode = 1, kByText = 2, kByDepartment = 3, kByPeriodicity = 4 };

    static constexpr int32_t kTextAt = kHeaderSize;
    static constexpr int32_t kPeriodicityAt = kTextAt + 1 + tRegKovraAssunto::kTextCapacity;
    static constexpr int32_t kDepartmentAt = kPeriodicityAt + 2;
    static constexpr int32_t kRecordSize = kDepartmentAt + 2;

    explicit tBlocoRegKovraAssunto(TCD* client = nullptr);

    std::string Key(int32_t i) const override;
    void SetFromText(const std::string& text, char* record) override;
    std::string ToText(const char* record) const override;
    void CopyRecord(const char* from, char* to) override;
    // A full load also brings the built-in subjects the server lacks.
    bool Load(bool force, ProgressIndicator* progress = nullptr) override;

    bool OpenAndLoad(ProgressIndicator* progress = nullptr);

    tRegKovraAssunto Entry(int32_t i) const;
    int32_t Add(const tRegKovraAssunto& subject);

    // Leaves the block sorted by code.
    std::optional<tRegKovraAssunto> FindCode(int32_t code);
    std::string TextOfCode(int32_t code);
    int32_t NextFreeCode() const;
    static bool IsBuiltIn(int32_t code) { return code < kFirstFreeCode; }

    // Inserts a new subject on the server (its identifier is its code) or
    // writes a changed one, and updates the loaded block; false when the server
    // refused.
    bool Store(tRegKovraAssunto& subject, bool isNew);

    static std::string CodeKey(int32_t code);

  private:
    void AddBuiltIns();
    int32_t ServerRecordCount() const;
};

// Empties target, then copies from source the subjects whose department's bit
// is in the set (every subject, in source order, when the set is empty); a
// filtered copy is sorted by the target's sort mode.
void FilterByDepartments(const tBlocoRegKovraAssunto& source, uint16_t departments,
                         tBlocoRegKovraAssunto& target);

// The subjects offered to a user of these departments, as the conversation
// data dialog offers them: the table is loaded, filtered into offered and
// closed. False, with "Tabela : Assuntos : Não Conectada." shown, when it
// could not be loaded.
bool LoadOfferedSubjects(TCD& client, uint16_t departments, tBlocoRegKovraAssunto& offered);

// The checks of the subject data window: the messages, each ending with a
// carriage return, empty when the subject may be stored. For a new subject that
// passes the code checks, its key becomes CodeKey(code). The text is made one
// line and trimmed before it is checked.
std::string ValidateSubject(tRegKovraAssunto& subject, bool isNew,
                            const tBlocoRegKovraAssunto& block);

// The refusal of the list for a built-in subject (empty for other subjects).
std::string BuiltInSubjectRefusal(int32_t code, bool deleting);

}  // namespace kovra

/*
 * Packs the few company fields needed elsewhere into fixed-size entries of an in-memory block and
 * unpacks them again. FillFrom shortens whole company records through CompactCompany, stores them
 * with Add and sorts; Entry and FindCode turn the stored bytes back into a tKovraEmpresa. Reading
 * and writing share the offsets below, so these must change together with kEntrySize.
 */
#include "masterdata/bloco_reg_kovra_empresa.h"

#include <vector>

#include "foundation/text_rules.h"
#include "masterdata/bloco_dados_empresas.h"
#include "masterdata/empresa_layout.h"
#include "masterdata/key_texts.h"
#include "masterdata/raw_fields.h"

namespace kovra {
namespace {

constexpr int32_t kCodeAt = 0;
constexpr int32_t kNameAt = 4;
// A text takes its capacity plus one byte, so the names start at 4 and 65 and the identifier at
// 126. Its 15 bytes end the entry at 141, which is kEntrySize.
constexpr int32_t kDisplayNameAt = kNameAt + 61;
constexpr int32_t kIdentifierAt = kDisplayNameAt + 61;

std::string TrimmedCut(std::string_view text, int32_t capacity) {
    // Trimming before the cut keeps leading blanks from using up the capacity.
    return Trim(text).substr(0, static_cast<size_t>(capacity));
}

}  // namespace

tKovraEmpresa CompactCompany(const char* companyRecord) {
    tKovraEmpresa company;
    company.Code = empresa::Code(companyRecord);
    company.Name = TrimmedCut(empresa::Name(companyRecord), tKovraEmpresa::kNameCapacity);
    company.DisplayName =
        TrimmedCut(empresa::DisplayName(companyRecord), tKovraEmpresa::kNameCapacity);
    company.Identifier =
        TrimmedCut(empresa::Identifier(companyRecord), tKovraEmpresa::kIdentifierCapacity);
    return company;
}

tBlocoRegKovraEmpresa::tBlocoRegKovraEmpresa() : tBlocoDados(kEntrySize) {
    SetSortMode(kByName);
}

std::string tBlocoRegKovraEmpresa::Key(int32_t i) const {
    const char* r = At(i);
    switch (SortMode()) {
        case kByCode:
            return RightAligned(raw::Int32At(r, kCodeAt), 10);
        case kByName:
            return UpperText(raw::TextAt(r, kNameAt, tKovraEmpresa::kNameCapacity));
        case kByDisplayName:
            return UpperText(raw::TextAt(r, kDisplayNameAt, tKovraEmpresa::kNameCapacity));
        case kByIdentifier:
            return Trim(raw::TextAt(r, kIdentifierAt, tKovraEmpresa::kIdentifierCapacity));
        default:
            return {};
    }
}

tKovraEmpresa tBlocoRegKovraEmpresa::Entry(int32_t i) const {
    return EntryOf(At(i));
}

// The counterpart of Add: it reads the same offsets and capacities and needs kEntrySize readable
// bytes.
tKovraEmpresa tBlocoRegKovraEmpresa::EntryOf(const char* r) {
    tKovraEmpresa company;
    company.Code = raw::Int32At(r, kCodeAt);
    company.Name = raw::TextAt(r, kNameAt, tKovraEmpresa::kNameCapacity);
    company.DisplayName = raw::TextAt(r, kDisplayNameAt, tKovraEmpresa::kNameCapacity);
    company.Identifier = raw::TextAt(r, kIdentifierAt, tKovraEmpresa::kIdentifierCapacity);
    return company;
}

int32_t tBlocoRegKovraEmpresa::Add(const tKovraEmpresa& company) {
    // Zeros first, so that bytes the texts do not fill have a defined value.
    std::vector<char> entry(kEntrySize, '\0');
    raw::SetInt32At(entry.data(), kCodeAt, company.Code);
    raw::SetTextAt(entry.data(), kNameAt, company.Name, tKovraEmpresa::kNameCapacity);
    raw::SetTextAt(entry.data(), kDisplayNameAt, company.DisplayName, tKovraEmpresa::kNameCapacity);
    raw::SetTextAt(entry.data(), kIdentifierAt, company.Identifier,
                   tKovraEmpresa::kIdentifierCapacity);
    // Appended without sorting; a caller that adds entries singly has to call Sort itself to
    // restore the order.
    return Append(entry.data());
}

void tBlocoRegKovraEmpresa::FillFrom(const tBlocoDadosEmpresas& companies) {
    Clear();
    for (int32_t i = 0; i < companies.Count(); ++i)
        Add(CompactCompany(companies.At(i)));
    // Sorted once at the end, not after every Add.
    Sort();
}

int32_t tBlocoRegKovraEmpresa::IndexOfCode(int32_t code) const {
    for (int32_t i = 0; i < Count(); ++i) {
        // The block may be ordered by name, so no binary search is possible. Comparing the raw
        // code avoids unpacking the entry; with duplicate codes the first in the current order
        // wins.
        if (raw::Int32At(At(i), kCodeAt) == code) return i;
    }
    return -1;
}

std::optional<tKovraEmpresa> tBlocoRegKovraEmpresa::FindCode(int32_t code) const {
    const int32_t i = IndexOfCode(code);
    if (i < 0) return std::nullopt;
    return Entry(i);
}

}  // namespace kovra

/*
 * Holds the file identifiers as one block: the server's records plus a few built-in ones added
 * here. The constructor and each completed Load put the built-ins in, so lookups by code do not
 * depend on the server for them. ReadIdfDataText and IdfDataText turn the fields from and to one
 * quoted line by position, and the base table reaches them through FieldsFromText and
 * FieldsToText. KeyOf gives the sort text, and StoredFileBase derives a stored file's name from an
 * identifier.
 */
#include "filestore/qd_arquivos_diversos_idf.h"

#include <algorithm>
#include <climits>

#include "dataclient/tcd.h"
#include "filestore/file_name_text.h"
#include "filestore/line_breaks.h"
#include "foundation/comma_list.h"
#include "foundation/message_port.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

using Self = tBlocoRegQdArquivosDiversosIdf;

namespace {

struct BuiltIn {
    int32_t Id;
    const char* Descricao;
    const char* NomeAmigavel;
    int16_t Departamento;
    int16_t Periodicidade;
    int16_t Grupo;
};

// Announced under the built-in subject "Arquivo Postado".
constexpr int32_t kBuiltInSubject = 4;

constexpr BuiltIn kBuiltIns[] = {
    {1, "Guia de INSS", "GPS", 1, 0, 1},
    {2, "Guia de DARF", "DARF", 0, 0, 1},
    {3, "Guia de FGTS", "GRF", 1, 0, 1},
    {4, "Guia de FGTS Rescisorio", "GRRF", 1, 2, 1},
};

std::string Cut(std::string text, int32_t capacity) {
    if (text.size() > static_cast<std::size_t>(capacity)) text.resize(capacity);
    return text;
}

}  // namespace

void ReadIdfDataText(std::string_view text, tQdArqDivIdfCampos& fields) {
    const auto values = SplitFields(text, ',', false, true);
    const auto small = [&](int n) {
        return static_cast<int16_t>(IntFromText(ListItem(values, n)));
    };
    const auto trimmed = [&](int n, int32_t capacity) {
        return Cut(Trim(ListItem(values, n)), capacity);
    };
    fields = tQdArqDivIdfCampos{};
    fields.Descricao = trimmed(1, tQdArqDivIdfCampos::kDescricaoCapacity);
    fields.Periodicidade = small(2);
    fields.Departamento = small(3);
    // Only the first letter counts, in either case: "Sim" and "s" give true, an empty item gives
    // false.
    fields.ArquivoUnico = AsciiUpperText(ListItem(values, 4)).starts_with("S");
    fields.NomeAmigavel = trimmed(5, tQdArqDivIdfCampos::kNomeAmigavelCapacity);
    fields.Grupo = small(6);
    fields.AssuntoId = IntFromText(ListItem(values, 7));
    fields.AssuntoDescricao = trimmed(8, tQdArqDivIdfCampos::kAssuntoDescricaoCapacity);
    fields.Mensagem = UnescapeLineBreaks(ListItem(values, 9), kLineEscape);
}

std::string IdfDataText(const tQdArqDivIdfCampos& fields) {
    // The order of these nine items is the format: ReadIdfDataText takes them by number, so a new
    // field belongs at the end, or lines already stored would be misread.
    return QuotedList("", {Trim(fields.Descricao), std::to_string(fields.Periodicidade),
                           std::to_string(fields.Departamento), SN(fields.ArquivoUnico),
                           Trim(fields.NomeAmigavel), std::to_string(fields.Grupo),
                           std::to_string(fields.AssuntoId), Trim(fields.AssuntoDescricao),
                           EscapeLineBreaks(Trim(fields.Mensagem), kLineEscape)});
}

Self::tBlocoRegQdArquivosDiversosIdf(TCD* client)
    : FieldsRecordTable(std::string(kTableName), client) {
    FileName = std::string(kFile);
    SetSortMode(kByDescricao);
    AddBuiltIns();
}

void Self::AddBuiltIns() {
    for (const BuiltIn& row : kBuiltIns) {
        // Looked up afresh for each row, because Replace can move records.
        int32_t position = PositionOfId(row.Id);
        if (position < 0) {
            tRegQdArquivosDiversosIdf fresh;
            fresh.Id = row.Id;
            position = Add(fresh);
            if (position < 0) continue;
        }
        // Starting from the block's record keeps its handle and the fields not set below, such as
        // Mensagem.
        tRegQdArquivosDiversosIdf value = Entry(position);
        value.Descricao = row.Descricao;
        value.NomeAmigavel = row.NomeAmigavel;
        value.Departamento = row.Departamento;
        value.Periodicidade = row.Periodicidade;
        value.Grupo = row.Grupo;
        value.AssuntoId = kBuiltInSubject;
        value.ArquivoUnico = false;
        Replace(position, value);
    }
    Sort();
}

// The built-ins are not on the server: they must not make every look pass for a change.
bool Self::ChangedOnServer() {
    // When the server gives no information the block counts as changed, so Load tries a full read.
    if (!GetInfo()) return true;
    int32_t fromServer = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        // Only handles above 0 count: 4 built-ins without one and 6 records read give 6 to compare
        // with the server's count.
        if (Entry(i).Handle > 0) ++fromServer;
    }
    // The count alone cannot show an edit that leaves the number of records the same, hence the
    // stamp.
    return fromServer != Status.RecordCount || LoadedStamp != Status.ChangeStamp;
}

bool Self::Load(bool force, ProgressIndicator* progress) {
    if (!force && !ChangedOnServer()) return false;
    // Taken out so that the base load cannot call it while the built-ins are missing. It is put
    // back before the test of loaded, so a failed load keeps it for the next one.
    auto onLoaded = std::move(OnLoaded);
    OnLoaded = nullptr;
    const bool loaded = FieldsRecordTable::Load(true, progress);
    OnLoaded = std::move(onLoaded);
    if (!loaded) return false;
    AddBuiltIns();
    if (OnLoaded) OnLoaded(*this);
    return true;
}

bool Self::OpenChecked(bool load, ProgressIndicator* progress) {
    if (Client().ServerVersion() < kMinimumServerVersion) {
        ShowInformation("Vers\xE3o do Servidor de Dados n\xE3o permite esta funcionalidade.");
        return false;
    }
    return Open(FileName, load, false, 0, false, progress, true, false);
}

std::optional<tRegQdArquivosDiversosIdf> Self::FindId(int32_t code) const {
    const int32_t position = PositionOfId(code);
    if (position < 0) return std::nullopt;
    return Entry(position);
}

int32_t Self::NextFreeId() const {
    int32_t highest = 0;
    for (int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, Entry(i).Id);
    // Adding 1 here would overflow. The code returned is already in use, and ValidateIdentifier
    // refuses it for a new record.
    if (highest == INT32_MAX) return INT32_MAX;
    // With built-ins 1 to 4 alone this is the larger of 5 and kFirstFreeId, which keeps new codes
    // out of the reserved range.
    return std::max(highest + 1, kFirstFreeId);
}

std::string Self::KeyFor(int32_t code) {
    return ZeroPadNumber(10, 0, code);
}

std::string Self::StoredFileBase(int32_t code, std::string_view defaultName,
                                 std::string_view middle, std::string_view suffix) const {
    const auto identifier = FindId(code);
    std::string base;
    if (identifier) {
        base = Trim(identifier->NomeAmigavel);
        if (IsBlank(base)) base = Trim(defaultName);
    } else {
        // An unknown code without a default name gives empty text whatever middle and suffix hold;
        // a known one without any name still gives those two.
        if (IsBlank(defaultName)) return {};
        base = Trim(defaultName);
    }
    // Cleaned after joining, so signs in any part go: "GPS" with middle "03/2024" gives
    // "GPS032024".
    return FileNameText(base + Trim(middle) + Trim(suffix));
}

void Self::FieldsFromText(const std::string& text, tQdArqDivIdfCampos& fields) const {
    ReadIdfDataText(text, fields);
}

std::string Self::FieldsToText(const tQdArqDivIdfCampos& fields) const {
    return IdfDataText(fields);
}

std::string Self::KeyOf(int32_t id, const tQdArqDivIdfCampos& fields) const {
    // A fixed width makes text order follow number order: 2 comes before 10.
    const auto right = [](int32_t value, int width) { return PadNumber(width, 0, value); };
    const std::string caption = UpperText(fields.Descricao);
    switch (SortMode()) {
        case kById:
            return right(id, 10);
        case kByDescricao:
            return caption;
        case kByPeriodicidade:
            return right(fields.Periodicidade, 2) + caption;
        case kByDepartamento:
            return right(fields.Departamento, 2) + caption;
        case kByGrupo:
            return right(fields.Grupo, 2) + caption;
        case kByAssuntoId:
            return right(fields.AssuntoId, 10);
        case kByAssuntoDescricao:
            return UpperText(fields.AssuntoDescricao) + caption;
        default:
            return {};
    }
}

}  // namespace kovra

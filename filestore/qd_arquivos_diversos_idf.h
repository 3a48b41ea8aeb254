#pragma once
// tBlocoRegQdArquivosDiversosIdf: the file identifiers, "QDARQUIVOSDIVERSOSIDF".
// An identifier names a kind of stored file (a tax guide, a report): its
// caption, department, periodicity, special group, whether one file per period
// is allowed, the short name stored files are named after, and the messaging
// subject under which postings of the kind are announced.
//
// Codes below 1000 are the system's own. The four built-in identifiers are put
// into the block at creation and after every complete load, over whatever the
// server holds under their codes (in memory only; the server is not written).
//
// Thread rules: UI thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "filestore/fields_record_table.h"

namespace kovra {

class ProgressIndicator;
class TCD;

// The identifier's own fields (after the common header).
struct tQdArqDivIdfCampos {
    static constexpr int32_t kDescricaoCapacity = 100;
    static constexpr int32_t kNomeAmigavelCapacity = 100;
    static constexpr int32_t kAssuntoDescricaoCapacity = 128;
    // What the identification dialog accepts; the stored text has no bound.
    static constexpr int32_t kMensagemEntryLimit = 1024;

    std::string Descricao;
    int16_t Periodicidade = 0;
    int16_t Departamento = 0;
    bool ArquivoUnico = false;
    std::string NomeAmigavel;
    int16_t Grupo = 0;
    int32_t AssuntoId = 0;
    std::string AssuntoDescricao;
    std::string Mensagem;  // may hold line breaks

    bool operator==(const tQdArqDivIdfCampos&) const = default;
};

struct tRegQdArquivosDiversosIdf : tQdArqDivIdfCampos {
    int32_t Handle = 0;
    int32_t Id = 0;   // the identifier's code
    std::string Key;  // KeyFor(Id); empty for the built-ins

    bool operator==(const tRegQdArquivosDiversosIdf&) const = default;
};

// The data text of an identifier: its nine fields as a quoted list, the
// message's line breaks written "%m%j".
std::string IdfDataText(const tQdArqDivIdfCampos& fields);
// Fields the text lacks read as 0 or empty; texts are cut to their capacity.
void ReadIdfDataText(std::string_view text, tQdArqDivIdfCampos& fields);

class tBlocoRegQdArquivosDiversosIdf
    : public FieldsRecordTable<tQdArqDivIdfCampos, tRegQdArquivosDiversosIdf> {
  public:
    static constexpr std::string_view kTableName = "QDARQUIVOSDIVERSOSIDF";
    static constexpr std::string_view kFile = "DadudizeArquivosDiversosIdf.Dat";
    static constexpr double kMinimumServerVersion = 20200525;
    static constexpr int32_t kFirstFreeId = 1000;
    enum SortModes : int32_t {
        kById = 1,
        kByDescricao = 2,
        kByPeriodicidade = 3,
        kByDepartamento = 4,
        kByGrupo = 5,
        kByAssuntoId = 6,
        kByAssuntoDescricao = 7,
    };

    // With no client, the process-wide one.
    explicit tBlocoRegQdArquivosDiversosIdf(TCD* client = nullptr);

    // Puts each built-in identifier into the block (appending the ones the
    // block lacks, overwriting the fields of the ones it has), then sorts.
    void AddBuiltIns();
    // A complete load ends with the built-ins, before the owner's OnLoaded.
    // Without force, only a change of the server's records reloads.
    bool Load(bool force, ProgressIndicator* progress = nullptr) override;
    // Refuses (after an information message) a data server older than the
    // identifiers; otherwise opens the table, loading it when asked.
    bool OpenChecked(bool load, ProgressIndicator* progress = nullptr);

    std::optional<tRegQdArquivosDiversosIdf> FindId(int32_t code) const;
    // One more than the highest code in the block, at least 1000.
    int32_t NextFreeId() const;
    static bool IsSystemId(int32_t code) { return code < kFirstFreeId; }
    static std::string KeyFor(int32_t code);

    // The base of a stored file's name: the identifier's short name (or
    // defaultName when it has none) with middle and suffix, in file-name form.
    // Without an identifier of that code, defaultName + middle + suffix in the
    // same form, or empty text when defaultName is blank.
    std::string StoredFileBase(int32_t code, std::string_view defaultName, std::string_view middle,
                               std::string_view suffix) const;

  protected:
    void FieldsFromText(const std::string& text, tQdArqDivIdfCampos& fields) const override;
    std::string FieldsToText(const tQdArqDivIdfCampos& fields) const override;
    std::string KeyOf(int32_t id, const tQdArqDivIdfCampos& fields) const override;

  private:
    bool ChangedOnServer();
};

}  // namespace kovra

#pragma once
// tRegQdArquivosDiversosStore: one stored file of a company's library, with
// its key, its name on the data server and its data text.
//
// The data text is a sequence of lines joined by "%m%j": "ARQUIVOIDF=" and
// the 17 quoted values of positions 1 to 17, one "HISTDOWNLOAD=" line per
// download, "ARQUIVOCONTEUDO=" with the name of a replaced content (only
// when it was replaced), and "POSTOBS=" with the observations, whose line breaks are
// written "$m$j".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "filestore/hist_download.h"

namespace kovra {

// A download history that copies with its record (a deep copy), or none.
class OwnedHistory {
  public:
    OwnedHistory() = default;
    OwnedHistory(const OwnedHistory& other);
    OwnedHistory& operator=(const OwnedHistory& other);
    OwnedHistory(OwnedHistory&&) noexcept = default;
    OwnedHistory& operator=(OwnedHistory&&) noexcept = default;

    tMovListaQdArqDivStoreHistDownLoad* get() const { return list_.get(); }
    tMovListaQdArqDivStoreHistDownLoad* operator->() const { return list_.get(); }
    tMovListaQdArqDivStoreHistDownLoad& operator*() const { return *list_; }
    explicit operator bool() const { return list_ != nullptr; }
    // The list, created empty when there is none.
    tMovListaQdArqDivStoreHistDownLoad& Ensure();
    void reset() { list_.reset(); }

  private:
    std::unique_ptr<tMovListaQdArqDivStoreHistDownLoad> list_;
};

// The stored file's own fields (after the common header).
struct tQdArqDivStoreCampos {
    static constexpr std::size_t kDescricaoCapacity = 100;
    static constexpr std::size_t kReferenciaAuxCapacity = 100;
    static constexpr std::size_t kUsuarioNomeCapacity = 40;

    int32_t ArquivoId = 0;
    int16_t Departamento = 0;
    int16_t Grupo = 0;
    std::string Descricao;
    std::string DescricaoAux;
    int16_t RefAno = 0;
    uint8_t RefMes = 0;
    uint8_t RefDia = 0;
    std::string ReferenciaAux;
    double DataPostagem = 0;
    int32_t UsuarioId = 0;
    std::string UsuarioNome;
    std::string Extensao;  // with its dot, e.g. ".pdf"
    int32_t AssuntoId = 0;
    std::string AssuntoDescricao;
    double DataAnuncio = 0;
    int32_t UsuarioAnuncio = 0;
    std::string Observacoes;
    // The content file's name when its content was replaced ("Alterar Upload"):
    // the new content gets a name of its own while the key stays, so that
    // links to the key keep working. Empty: the name follows from the key.
    std::string ArquivoConteudo;
    OwnedHistory HistoricoDownload;
    // The file's bytes while they travel between disk and server; never in the text.
    std::optional<std::string> Conteudo;
};

struct tRegQdArquivosDiversosStore : tQdArqDivStoreCampos {
    int32_t Handle = 0;
    int32_t Id = 0;
    std::string Key;  // RecordKey with the stamp
};

// yyyymmdd of the reference, zero-padded (a missing part is zeros).
std::string ReferenceDigits(const tQdArqDivStoreCampos& record);
// For display, the present parts only: dd/mm/yyyy, mm/yyyy or yyyy.
std::string ReferenceText(const tQdArqDivStoreCampos& record);
// DataPostagem as yyyymmddhhnnsszzz.
std::string PostingStamp(const tQdArqDivStoreCampos& record);
// ArquivoId_REFERENCIAAUX_yyyymmdd_ and, withStamp, the posting stamp. The
// key without the stamp names the same kind of file for the same period.
std::string RecordKey(const tQdArqDivStoreCampos& record, bool withStamp);
// The content file's name: the name of a replaced content, else the key with
// the stamp and the extension. Every character that cannot stand in one file name (separators, a
// drive colon, control characters and the like, typed into the auxiliary reference or read from a
// server record) becomes "_", so the name always stays one file inside the company's folder.
std::string StoredFileName(const tQdArqDivStoreCampos& record);

std::string StoreDataText(const tQdArqDivStoreCampos& record);
// Fills every field from a data text; fields the text lacks read as 0 or empty.
void ReadStoreDataText(std::string_view text, tQdArqDivStoreCampos& record);

}  // namespace kovra

#pragma once
// tBlocoRegQdArquivosDiversosStore: the library of stored files of one company
// on the data server: the table "QDARQUIVOSDIVERSOSSTORE_EP" + company, and
// the content files in "ARQUIVOSDIVERSOS\" + the company in 4 digits.
//
// The company is the one set on the table, or else the company currently
// selected in the client (through the source the program installs).
//
// Sort modes (texts upper-cased, "reference" being ReferenceDigits):
//  1 ArquivoId in 10        5 Grupo in 2, reference, Descricao
//  2 Descricao, reference   6 reference, Descricao
//  3 DescricaoAux, ref.     7 ReferenciaAux, reference, Descricao
//  4 Departamento in 2,     8 posting stamp, Descricao
//    reference, Descricao   9 UsuarioId in 10, reference
// 10 UsuarioNome, reference 11 the content file's name
//
// Thread rules: UI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "filestore/fields_record_table.h"
#include "filestore/store_record.h"

namespace kovra {

class ProgressIndicator;
class TCD;

class tBlocoRegQdArquivosDiversosStore
    : public FieldsRecordTable<tQdArqDivStoreCampos, tRegQdArquivosDiversosStore> {
  public:
    static constexpr std::string_view kTablePrefix = "QDARQUIVOSDIVERSOSSTORE_EP";
    static constexpr std::string_view kTableFolder = "BREDAS";
    static constexpr std::string_view kTableFile = "DadudizErquivosDiversosStore.Dat";
    static constexpr std::string_view kContentRoot = "ARQUIVOSDIVERSOS";
    static constexpr double kMinimumServerVersion = 20200614;
    static constexpr int32_t kStoreBlockSize = 500;
    enum SortModes : int32_t {
        kByArquivoId = 1,
        kByDescricao = 2,
        kByDescricaoAux = 3,
        kByDepartamento = 4,
        kByGrupo = 5,
        kByReference = 6,
        kByReferenciaAux = 7,
        kByPosting = 8,
        kByUsuarioId = 9,
        kByUsuarioNome = 10,
        kByFileName = 11,
    };

    // With no client, the process-wide one.
    explicit tBlocoRegQdArquivosDiversosStore(TCD* client = nullptr);

    // ---- The company --------------------------------------------------------
    int32_t Company() const;
    void SetCompany(int32_t company) { company_ = company; }
    // Where a table without a company of its own learns the company selected
    // in the client (the program installs it; none gives 0).
    static void SetCurrentCompanySource(std::function<int32_t()> source);

    static std::string TableNameFor(int32_t company);
    static std::string TableFileFor(int32_t company);
    static std::string ContentFolderFor(int32_t company);
    std::string ContentFolder() const { return ContentFolderFor(Company()); }
    // The content file's name, with the content folder and "\" in front when asked.
    std::string ServerFileName(const tQdArqDivStoreCampos& record, bool withFolder) const;

    // ---- Opening --------------------------------------------------------------
    // Refuses (after an information message) a data server older than the file
    // store; otherwise opens the current company's table, loading it when asked.
    bool OpenChecked(bool load, ProgressIndicator* progress = nullptr);

    // ---- Contents -----------------------------------------------------------------
    // Creates the content folders (existing ones are no failure).
    void EnsureFolders();
    // Writes bytes (or, when none are given, the record's content) as the
    // record's content file; false when there is nothing to write.
    bool UploadContent(const tRegQdArquivosDiversosStore& record, const std::string* bytes,
                       ProgressIndicator* progress = nullptr);
    // Reads the record's whole content file into buffer or, when none is given,
    // into the record's content; false without a request when there is neither.
    bool DownloadContent(tRegQdArquivosDiversosStore& record, std::string* buffer,
                         ProgressIndicator* progress = nullptr);
    // The user-facing forms: false with the error text to show.
    bool Upload(const tRegQdArquivosDiversosStore& record, const std::string* bytes,
                std::string& error, ProgressIndicator* progress = nullptr);
    bool Download(tRegQdArquivosDiversosStore& record, std::string* buffer, std::string& error,
                  ProgressIndicator* progress = nullptr);

  protected:
    void FieldsFromText(const std::string& text, tQdArqDivStoreCampos& fields) const override;
    std::string FieldsToText(const tQdArqDivStoreCampos& fields) const override;
    std::string KeyOf(int32_t id, const tQdArqDivStoreCampos& fields) const override;

  private:
    int32_t company_ = 0;
};

}  // namespace kovra

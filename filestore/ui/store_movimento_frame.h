#pragma once
// TBlocoRegQdArquivosDiversosStoreMovimentoFrame: the list of a company's
// stored files, bound to the library's block, with the pages "Observações"
// and "Downloads" of the selected file below it and the buttons "Alterar
// &Upload", "&Download", "Copiar C&have" and "Gerar Anúncio".
//
// The frame shows and selects; what the buttons and the grid's include,
// change and delete do is its owner's (the library window), told through the
// On... events. In editing mode the grid's include, change and delete keys
// are on and "Alterar &Upload" shows; otherwise Enter and a double click
// confirm the selected row (the grid closes its window with OK).
//
// Object names for tests: arquivos (the grid), paginas, observacoes,
// downloads (the history frame), alterarUpload, download, copiarChave,
// gerarAnuncio.

#include <QFrame>
#include <functional>
#include <optional>
#include <string>

#include "filestore/qd_arquivos_diversos_store.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kovra {

class TGradeVT;
class TListaQdArqDivStoreHistDownLoadFrame;
class tRoutedGrid;
struct tGradeItem;

class TBlocoRegQdArquivosDiversosStoreMovimentoFrame : public QFrame {
    Q_OBJECT

  public:
    TBlocoRegQdArquivosDiversosStoreMovimentoFrame(tBlocoRegQdArquivosDiversosStore& store,
                                                   int environment, QWidget* parent = nullptr);
    ~TBlocoRegQdArquivosDiversosStoreMovimentoFrame() override;

    TGradeVT& Grid() const;
    // After the block changed: the rows, then the selection's pages.
    void Refresh();
    // Selects the record whose key is exactly key (trimmed); false when none.
    bool SelectKey(const std::string& key);
    bool SelectHandle(int32_t handle);
    // The selected record as the block holds it now.
    std::optional<tRegQdArquivosDiversosStore> Selected() const;

    void SetEditing(bool on);
    void SetDownloadVisible(bool on);
    void SetCopyKeyVisible(bool on);
    void SetAnnounceVisible(bool on);

    std::function<void()> OnDownload;
    std::function<void()> OnChangeUpload;
    std::function<void()> OnAnnounce;
    std::function<void()> OnInclude;
    std::function<void()> OnChange;
    std::function<void()> OnDelete;

  private:
    void BuildGrid();
    void FillRow(void* record, tGradeItem& item) const;
    const tQdArqDivStoreCampos* FieldsOfRecord(const void* record) const;
    void FollowSelection();
    void CopyKey();

    tBlocoRegQdArquivosDiversosStore& store_;
    tRoutedGrid* grid_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* observacoes_ = nullptr;
    TListaQdArqDivStoreHistDownLoadFrame* downloads_ = nullptr;
    QPushButton* alterarUpload_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* copiarChave_ = nullptr;
    QPushButton* gerarAnuncio_ = nullptr;
    int environment_ = 0;
};

}  // namespace kovra

#pragma once
// TBibliotecaArquivosForm, "Biblioteca de Arquivos": a company's library of
// stored files. On its first showing it loads the identifiers and the
// library (telling so in its progress lines), then places the cursor on the
// given key. Confirming a row answers that record; closing answers none.
//
// Modes: as a picker (the key dialog) both "&Download" and "Copiar C&have"
// are hidden; as the library they show; on an office workstation the editing
// mode adds posting (the grid's include), change, change upload and delete.
//
// Object names for tests: progresso, livros, and the frame's names.

#include <QDialog>
#include <optional>
#include <string>

#include "filestore/qd_arquivos_diversos_store.h"

class QLabel;

namespace kovra {

struct FileStoreWindowContext;
class TBlocoRegQdArquivosDiversosStoreMovimentoFrame;

class TBibliotecaArquivosForm : public QDialog {
    Q_OBJECT

  public:
    struct Options {
        std::string Key;
        bool ShowDownload = true;
        bool ShowCopyKey = true;
        bool Editing = false;
    };

    TBibliotecaArquivosForm(FileStoreWindowContext& context,
                            tBlocoRegQdArquivosDiversosStore& store, Options options,
                            QWidget* parent = nullptr);

    TBlocoRegQdArquivosDiversosStoreMovimentoFrame& Frame() const { return *frame_; }
    // The record confirmed, once the window was accepted.
    const std::optional<tRegQdArquivosDiversosStore>& Chosen() const { return chosen_; }
    // Loads now when the window was not shown yet (the first showing does it).
    void LoadOnce();

    // The actions behind the buttons, for the host's menu and for tests.
    void Download();
    void Include();
    void Change();
    void ChangeUpload();
    void Delete();

    // Confirms (the grid's confirm action, "&Ok"); refused while nothing is chosen.
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Progress(const char* line);
    void AfterChange(int32_t handle);

    FileStoreWindowContext& context_;
    tBlocoRegQdArquivosDiversosStore& store_;
    Options options_;
    TBlocoRegQdArquivosDiversosStoreMovimentoFrame* frame_ = nullptr;
    QLabel* progress_ = nullptr;
    std::optional<tRegQdArquivosDiversosStore> chosen_;
    bool loaded_ = false;
};

}  // namespace kovra

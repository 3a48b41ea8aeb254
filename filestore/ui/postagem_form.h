#pragma once
// TQdArqDivPostagemForm: the posting window "Quadrel : Arquivos Diversos :
// Postagem" in two steps ("1\rSeleção do Arquivo", "2\rDados Para
// Identificação"), the same window on step 2 alone for a change, and the
// change-upload window "Quadrel : Arquivos Diversos : Alterar Arquivo já
// Postado" (file selection beside the data panel).
//
// "&Gravar" (and "&Ok" of the change upload) hands the record to the core's
// editing rules, which show their messages; the window stays open while they
// refuse before anything reached the server.
//
// Object names for tests: passo1, passo2, selecionarArquivo, informacao,
// cancelar, retornar, continuar, ok, dados (the data panel).

#include <QDialog>
#include <filesystem>

#include "filestore/qd_arquivos_diversos_store.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace kovra {

struct FileStoreWindowContext;
class TQdArqDivStoreDadosPanel;

class TQdArqDivPostagemForm : public QDialog {
    Q_OBJECT

  public:
    enum class Kind { kPosting, kChange, kChangeUpload };

    TQdArqDivPostagemForm(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                          const tRegQdArquivosDiversosStore& record, Kind kind,
                          QWidget* parent = nullptr);

    // Reads a file as the selected one ("&Selecionar Arquivo" asks for it).
    void SelectFile(const std::filesystem::path& file);
    // The record as it was stored, once accepted.
    const tRegQdArquivosDiversosStore& Record() const { return record_; }
    TQdArqDivStoreDadosPanel& Panel() const { return *panel_; }
    int Step() const { return step_; }

  private:
    void BuildSteps(QWidget* fileSelection);
    QWidget* BuildFileSelection();
    void ShowStep(int step);
    void Continue();
    void Back();
    void Store();
    void ChooseFile();

    FileStoreWindowContext& context_;
    tBlocoRegQdArquivosDiversosStore& store_;
    tRegQdArquivosDiversosStore record_;
    Kind kind_;
    int step_ = 1;
    TQdArqDivStoreDadosPanel* panel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* passo1_ = nullptr;
    QLabel* passo2_ = nullptr;
    QLabel* informacao_ = nullptr;
    QPushButton* retornar_ = nullptr;
    QPushButton* continuar_ = nullptr;
};

// The windows as the library opens them: true when the stored file was
// posted (or changed); record then holds it as stored.
bool RunPostingWindow(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                      tRegQdArquivosDiversosStore& record, QWidget* parent);
bool RunChangeWindow(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                     tRegQdArquivosDiversosStore& record, QWidget* parent);
bool RunChangeUploadWindow(FileStoreWindowContext& context, tBlocoRegQdArquivosDiversosStore& store,
                           tRegQdArquivosDiversosStore& record, QWidget* parent);

}  // namespace kovra

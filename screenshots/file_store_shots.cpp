/*
 * Opens the identifiers and one company's document store on the demo office, then renders the
 * library, posting, download and key windows over them. Each window lives in a block of its own,
 * so it is gone before the two tables are closed at the end. A failed shot lowers the result, but
 * the later windows are still rendered.
 */
#include "screenshots/file_store_shots.h"

#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <fstream>

#include "filestore/ui/biblioteca_form.h"
#include "filestore/ui/chave_dados_form.h"
#include "filestore/ui/chave_download_form.h"
#include "filestore/ui/file_store_window_context.h"
#include "filestore/ui/postagem_form.h"
#include "filestore/ui/store_movimento_frame.h"
#include "screenshots/demo_office.h"
#include "screenshots/shot_writer.h"

namespace kovra::screenshots {

namespace {

// The demo company whose library has documents, and its announced DAS.
constexpr int32_t kCompany = 2;
constexpr const char* kDasKey = "1001__20250500_20250603101500000";

// Shows the window before saving it, so it is grabbed in its shown state. Called again on the same
// window, it saves whatever page or step is current by then.
bool Shot(QWidget& window, const QString& dir, const QString& name) {
    window.show();
    return SaveShot(window, dir, name);
}

}  // namespace

bool SaveFileStoreScreenshots(const QString& dir, DemoOffice& office) {
    TCD* client = office.Client();
    if (client == nullptr) return false;
    tBlocoRegQdArquivosDiversosIdf identifiers(client);
    tBlocoRegQdArquivosDiversosStore store(client);
    store.SetCompany(kCompany);
    if (!identifiers.OpenChecked(true) || !store.OpenChecked(true)) return false;
    const tArqDivUsuarioAtual user{1, "11122233344", "ANA PAULA FERREIRA"};
    FileStoreWindowContext context{*client, identifiers, &user};
    bool ok = true;
    {
        TBibliotecaArquivosForm library(context, store, {kDasKey, true, true, false});
        library.resize(1100, 560);
        library.LoadOnce();
        // The shot stands on the left of &&, so it is taken even when ok is already false.
        ok = Shot(library, dir, "TBibliotecaArquivosForm") && ok;
        // The tab widget is found by its object name, so renaming it in the form means changing it
        // here too. Index 1 is the second tab.
        library.findChild<QTabWidget*>("paginas")->setCurrentIndex(1);
        ok = Shot(library, dir, "TBibliotecaArquivosForm-Downloads") && ok;
    }
    {
        TQdArqDivPostagemForm posting(context, store, {}, TQdArqDivPostagemForm::Kind::kPosting);
        const QString sample = dir + "/balancete-exemplo.txt";
        // The stream is a temporary that closes at the end of this statement, so all 21 bytes are
        // on disk before SelectFile is called.
        std::ofstream(sample.toStdString(), std::ios::binary) << "Balancete de exemplo\n";
        posting.SelectFile(sample.toStdString());
        // The sample is needed only for the selection. It is removed before the first shot, so
        // that just the PNG files stay in dir.
        std::remove(sample.toStdString().c_str());
        ok = Shot(posting, dir, "TQdArqDivPostagemForm-1") && ok;
        // The same window moves on to its second step through its own button, as a user would do
        // it, and keeps the file chosen above.
        posting.findChild<QPushButton*>("continuar")->click();
        ok = Shot(posting, dir, "TQdArqDivPostagemForm-2") && ok;
    }
    // A negative position means the store has no such key. The download window is then skipped and
    // the result stays as it was.
    const int32_t das = store.PositionOfKey(kDasKey);
    if (das >= 0) {
        TKovraChaveDownloadForm download(context, store, store.Entry(das));
        ok = Shot(download, dir, "TKovraChaveDownloadForm") && ok;
    }
    {
        tKovraQdArqDivChaveDadosForm key(context, &store);
        ok = Shot(key, dir, "tKovraQdArqDivChaveDadosForm") && ok;
    }
    store.Close();
    identifiers.Close();
    return ok;
}

}  // namespace kovra::screenshots

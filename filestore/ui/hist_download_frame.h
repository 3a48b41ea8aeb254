#pragma once
// TListaQdArqDivStoreHistDownLoadFrame: the "Downloads" page of the stored-files
// list, a read-only grid of one stored file's download history: "Data",
// "CPF" and "Nome", ordered by a header click (when, CPF, name). It shows a
// copy of the history it is given, so a reload of the library never leaves
// it pointing at released records.

#include <QFrame>

#include "filestore/hist_download.h"

namespace kovra {

class TGradeVT;

class TListaQdArqDivStoreHistDownLoadFrame : public QFrame {
    Q_OBJECT

  public:
    explicit TListaQdArqDivStoreHistDownLoadFrame(QWidget* parent = nullptr);
    ~TListaQdArqDivStoreHistDownLoadFrame() override;

    // Shows a copy of history; none shows nothing.
    void Show(const tMovListaQdArqDivStoreHistDownLoad* history);
    int Count() const { return list_.Count(); }
    TGradeVT& Grid() const { return *grid_; }

  private:
    tMovListaQdArqDivStoreHistDownLoad list_;
    TGradeVT* grid_ = nullptr;
};

}  // namespace kovra

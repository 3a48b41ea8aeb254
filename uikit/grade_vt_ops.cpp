// Include, change and delete of the bound grid. A record-block table with an
// open handle is written on the data server first; when the server refuses,
// its message is shown as an error and nothing changes here. Every call to
// the server may let a load run (the UI keeps going while a request waits):
// records are found again by their mark afterwards, never by a kept index.
#include "dataclient/record_block.h"
#include "dataclient/record_header.h"
#include "dataclient/server_error.h"
#include "dataclient/tcd.h"
#include "foundation/grid_rows.h"
#include "foundation/message_port.h"
#include "uikit/grade_vt.h"

namespace kovra {
namespace {

// Sets a flag for the length of an operation; answers false when it was set.
class BusyGuard {
  public:
    explicit BusyGuard(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~BusyGuard() {
        if (entered_) flag_ = false;
    }
    bool Entered() const { return entered_; }

  private:
    bool& flag_;
    bool entered_;
};

}  // namespace

bool TGradeVT::Decide(const std::function<void(void*, bool&)>& event, void* record) {
    bool ok = false;
    if (!event) return false;
    try {
        event(record, ok);
    } catch (...) {
        return false;
    }
    return ok;
}

// A request of the data client is waiting (a timer or a queued call reached
// the grid during the wait): the table's requests would be refused without a
// message, so the operation does not start.
bool TGradeVT::ServerBusy() const {
    tBlocoRegClienteBC* table = dados_ ? dados_->Table() : nullptr;
    return table != nullptr && table->Client().Busy();
}

bool TGradeVT::TableOpen() const {
    tBlocoRegClienteBC* table = dados_ ? dados_->Table() : nullptr;
    return table != nullptr && table->EntryNumber() > 0;
}

void TGradeVT::ShowTableError() const {
    ShowError(dados_->Table()->Status.Message);
}

int32_t TGradeVT::WriteBack(const std::any& mark, tGradeRegistro& copy) {
    char* bytes = static_cast<char*>(copy.Record());
    if (TableOpen() && record_header::Handle(bytes) > 0 &&
        !dados_->Table()->Write(bytes, false, false)) {
        ShowTableError();
        return -1;
    }
    const int32_t index = dados_->Find(mark);
    return index < 0 ? -1 : dados_->Replace(index, copy, Ordenado);
}

void TGradeVT::Incluir() {
    BusyGuard busy(inserting_);
    if (!busy.Entered() || !dados_ || !OpIncluir || ServerBusy()) return;
    try {
        std::unique_ptr<tGradeRegistro> record = dados_->NewRecord();
        if (!Decide(OnIncluirInicio, record->Record())) return;
        if (TableOpen() &&
            !dados_->Table()->Insert(static_cast<char*>(record->Record()), IncluirNovoId)) {
            ShowTableError();
            return;
        }
        const int32_t index = dados_->Store(*record, Ordenado);
        record.reset();
        Refresh();
        SelectRow(Model().RowOfRecordIndex(index));
        if (OnIncluirFim) {
            const std::any mark = dados_->Mark(index);
            std::unique_ptr<tGradeRegistro> copy = dados_->CopyOf(index);
            if (copy && Decide(OnIncluirFim, copy->Record())) {
                const int32_t written = WriteBack(mark, *copy);
                if (written >= 0) {
                    Model().Sync();
                    SelectRow(Model().RowOfRecordIndex(written));
                }
            }
        }
        if (OnIncluido) OnIncluido(FocusedRow());
    } catch (const EServidorDadosError&) {
        // Already shown to the user; the rows are taken again as they are.
        Refresh();
    }
}

void TGradeVT::Alterar() {
    BusyGuard busy(changing_);
    if (!busy.Entered() || !dados_ || !OpAlterar || ServerBusy()) return;
    try {
        const int32_t index = Model().RecordIndexOfRow(FocusedRow());
        if (index < 0) return;
        const std::any mark = dados_->Mark(index);
        std::unique_ptr<tGradeRegistro> copy = dados_->CopyOf(index);
        if (!copy) return;
        char* bytes = static_cast<char*>(copy->Record());
        // A record-block table's copy is read again from the server.
        if (TableOpen() && record_header::Handle(bytes) > 0 && !dados_->Table()->Read(bytes)) {
            ShowTableError();
            return;
        }
        bool ok = false;
        if (OnAlterar) {
            ok = Decide(OnAlterar, copy->Record());
        } else if (Checkboxes() && OnRetornaCheckBoxBoolean) {
            bool* checked = nullptr;
            OnRetornaCheckBoxBoolean(copy->Record(), checked);
            if (checked != nullptr) {
                *checked = !*checked;
                ok = true;
            }
        }
        if (!ok) return;
        const int32_t written = WriteBack(mark, *copy);
        if (written < 0) return;
        Model().Sync();
        SelectRow(Model().RowOfRecordIndex(written));
        if (OnAlterado) OnAlterado(FocusedRow());
        Refresh();
    } catch (const EServidorDadosError&) {
        Refresh();
    }
}

void TGradeVT::Deletar() {
    BusyGuard busy(deleting_);
    if (!busy.Entered() || !dados_ || !OpDeletar || ServerBusy()) return;
    const int focused = FocusedRow();
    void* record = SelectedRecord();
    if (record == nullptr || !Decide(OnDeletar, record)) return;
    std::vector<int32_t> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    rows.push_back(focused);
    const std::vector<GridRowRun> runs = GridDeleteRuns(rows, focused);
    try {
        if (dados_->Table() != nullptr) {
            // Record by record, found again after each request; the server first.
            std::vector<std::any> marks;
            for (const GridRowRun& run : runs) {
                for (int row = run.Last; row >= run.First; --row) {
                    const int32_t index = Model().RecordIndexOfRow(row);
                    if (index >= 0) marks.push_back(dados_->Mark(index));
                }
            }
            for (const std::any& mark : marks) {
                const int32_t index = dados_->Find(mark);
                if (index < 0) continue;
                if (!dados_->Table()->Delete(index)) {
                    ShowTableError();
                    break;
                }
            }
        } else {
            for (const GridRowRun& run : runs) {
                const int32_t a = Model().RecordIndexOfRow(run.First);
                const int32_t b = Model().RecordIndexOfRow(run.Last);
                if (a >= 0 && b >= 0) dados_->RemoveRange(std::min(a, b), std::max(a, b));
            }
        }
    } catch (const EServidorDadosError&) {
        // Already shown; what was deleted stays deleted.
    }
    Model().Sync();
    SelectRow(GridRowAfterDelete(runs, RowCount()));
    if (OnDeletado) OnDeletado();
    Refresh();
}

}  // namespace kovra

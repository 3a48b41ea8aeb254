#pragma once
// TGradeVT: the list grid bound to its data, a data block (record-block
// tables included) or an ordered list. It sorts by the column's key with the
// reversed display, and runs the operations behind the keys: include, change
// and delete (a record-block table with an open handle writes to the data
// server first, and nothing changes locally when the server refuses), and the
// button bar's reload.
//
// Decision events answer through their bool& (it starts false; an exception
// counts as no). An operation whose decision event is not set does nothing,
// except a change of a grid with check boxes, which toggles the row's check.

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/mov_lista_gv_info_colunas.h"
#include "uikit/grade_virtual.h"
#include "uikit/grid_data.h"
#include "uikit/grid_data_list.h"

namespace kovra {

class tBlocoDados;

class TGradeVT : public TGradeVirtual {
    Q_OBJECT

  public:
    explicit TGradeVT(QWidget* parent = nullptr);
    ~TGradeVT() override;

    // ---- Binding ---------------------------------------------------------------
    void Bind(tBlocoDados& block);
    template <typename R>
    void Bind(tMovLista<R>& list) {
        BindDados(std::make_unique<tGradeDadosLista<R>>(list));
    }
    void Unbind();
    tGradeDados* Dados() const { return dados_.get(); }

    // ---- Sorting ---------------------------------------------------------------
    tMovListaGVInfoColunas InfoColunas;
    // Header clicks sort; binding takes the data's own sort mode.
    bool ColumnClicks = true;
    int32_t SortMode() const { return sortMode_; }
    bool Reversed() const { return Model().Reversed(); }
    void SortBy(int32_t mode);
    // Call after changing InfoColunas: the header pictures follow.
    void UpdateHeaderPictures();

    // ---- Operations --------------------------------------------------------------
    // New records go to their sorted place instead of the end.
    bool Ordenado = false;
    // Records included into a record-block table get a new identifier from the server.
    bool IncluirNovoId = true;
    void Incluir() override;
    void Alterar() override;
    void Deletar() override;
    // The button bar's refresh: a record-block table with an open handle reloads
    // from the server when it changed there. True when the rows were reloaded.
    bool Reload();
    bool Busy() const { return inserting_ || changing_ || deleting_ || loading_; }

    std::function<void(void* record, bool& ok)> OnIncluirInicio;
    std::function<void(void* record, bool& ok)> OnIncluirFim;
    std::function<void(void* record, bool& ok)> OnAlterar;
    std::function<void(void* record, bool& ok)> OnDeletar;
    std::function<void(int row)> OnIncluido;
    std::function<void(int row)> OnAlterado;
    std::function<void()> OnDeletado;
    std::function<void()> OnOrdenacaoAltAntes;
    std::function<void()> OnOrdenacaoAltDepois;

    void SortNext(bool forward) override;
    int SearchColumn() const override;

  private:
    void BindDados(std::unique_ptr<tGradeDados> dados);
    void HeaderClicked(int section);
    QPixmap HeaderPicture(int section) const;
    // Writes a working copy of the record found by mark: to the server first
    // for an open record-block table. Answers the record's new index, or -1.
    int32_t WriteBack(const std::any& mark, tGradeRegistro& copy);
    bool TableOpen() const;
    bool ServerBusy() const;
    void ShowTableError() const;
    static bool Decide(const std::function<void(void*, bool&)>& event, void* record);

    std::unique_ptr<tGradeDados> dados_;
    int32_t sortMode_ = 0;
    bool inserting_ = false;
    bool changing_ = false;
    bool deleting_ = false;
    bool loading_ = false;
};

}  // namespace kovra

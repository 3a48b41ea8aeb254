#pragma once
// tMovListaQdArqDivStoreHistDownLoad: the download history of one stored file,
// its last ten downloads by identified office users (who and when). It travels
// inside the stored file's data text as "HISTDOWNLOAD" lines.
//
// Sort modes: 1 (default) when, then the name; 2 the CPF, then when; 3 the
// name, then when. "When" is written yyyy/mm/dd hh:nn:ss so that text order
// is time order.
//
// Thread rules: none of its own (see tMovLista).

#include <string>
#include <string_view>
#include <vector>

#include "foundation/mov_lista.h"

namespace kovra {

struct tRegQdArqDivStoreHistDownLoad {
    static constexpr std::size_t kCpfCapacity = 11;
    static constexpr std::size_t kNomeCapacity = 100;

    std::string Cpf;
    std::string Nome;
    double Quando = 0;  // day count since 30 December 1899

    bool operator==(const tRegQdArqDivStoreHistDownLoad&) const = default;
};

class tMovListaQdArqDivStoreHistDownLoad : public tMovLista<tRegQdArqDivStoreHistDownLoad> {
  public:
    static constexpr int kMaxEntries = 10;
    static constexpr std::string_view kLineName = "HISTDOWNLOAD";
    enum SortModes : int { kByWhen = 1, kByCpf = 2, kByName = 3 };

    tMovListaQdArqDivStoreHistDownLoad();

    // Records a download made now (or at `when`), its texts trimmed and cut to
    // their capacity: a full history first loses
    // its oldest entry.
    void AddDownload(std::string_view cpf, std::string_view name);
    void AddDownload(std::string_view cpf, std::string_view name, double when);

    // One "HISTDOWNLOAD=" line per entry, in list order.
    std::vector<std::string> ToLines() const;
    // Adds the entry of a line's value (the text after "HISTDOWNLOAD=").
    void FromLine(std::string_view value);

    std::string Key(const tRegQdArqDivStoreHistDownLoad& entry) const override;
};

}  // namespace kovra

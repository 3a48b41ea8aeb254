/*
 * Stores each record at exactly the list's current record size.
 */
#include "dataclient/update_list.h"

namespace kovra {

tRegAtualizacaoBD* tMovListaAtualizacaoBD::AddEntry(int32_t id, std::string_view record) {
    tRegAtualizacaoBD entry{id, std::string(record)};
    // With size 4, "ab" gains two zero bytes and "abcdef" is cut to "abcd"; a negative size counts
    // as 0.
    entry.Record.resize(static_cast<size_t>(recordSize_ > 0 ? recordSize_ : 0), '\0');
    return sorted_ ? AddSorted(entry) : AddCopy(entry);
}

}  // namespace kovra

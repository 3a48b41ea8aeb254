#pragma once
// tCDUsuarioEmpr: the database handle on "USUARIOEMPRESAS" (caption "Acesso
// de Usuários a Empresas"), which records the companies each user may or may
// not work on, and tMovListaUsuarioEmpr, the access list of one user (or of
// one company) read from it by index.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataclient/database_handle.h"
#include "foundation/mov_lista.h"

namespace kovra {

class TCD;

struct tRegUsuarioEmpr {
    int32_t User = 0;
    int32_t Company = 0;  // 0 = every company
    std::string UserName;
    std::string CompanyName;
    bool DenyAccess = false;
    std::string Record;  // the whole stored record
};

// Read by "USUARIO" the entries are ordered by upper-cased company name, read
// by "EMPRESA" by upper-cased user name.
class tMovListaUsuarioEmpr : public tMovLista<tRegUsuarioEmpr> {
  public:
    const std::string& Index() const { return index_; }
    void SetIndex(std::string_view index) { index_ = std::string(index); }
    std::string Key(const tRegUsuarioEmpr& entry) const override;

  private:
    std::string index_;
};

// Whether the access list lets its user work on the company: an entry for the
// very company decides (allowed unless "Negar Acesso" is set), wherever it
// stands; otherwise a company-0 entry allows every company; otherwise not.
// A code of 0 or less means the current company (current_company.h).
bool CompanyAllowed(const tMovListaUsuarioEmpr& list, int32_t company);

// Adds a stored record to the list (in the list's order); records that are
// short or not in use are left out. Answers whether it was added.
bool AddAccessRecord(tMovListaUsuarioEmpr& list, const std::string& record);

class tCDUsuarioEmpr : public tClienteBD {
  public:
    static constexpr const char* kTableName = "USUARIOEMPRESAS";
    static constexpr const char* kCaption = "Acesso de Usu\xE1rios a Empresas";

    explicit tCDUsuarioEmpr(TCD* client = nullptr);

    void DescribeFields() override;

    // Replaces the list with the entries of the number (a user's for index
    // "USUARIO", a company's for "EMPRESA"); answers their count. Records not
    // in use are left out.
    int32_t ReadAccessList(int32_t number, std::string_view index, tMovListaUsuarioEmpr& list);
};

}  // namespace kovra

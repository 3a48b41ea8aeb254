#pragma once
// Where the login's check finds the office's users and profiles: the
// workstation reads them through its database handles, the data server from
// its own tables. Both answer whole records of the layout of usuario_layout.h.

#include <string>
#include <string_view>

namespace kovra {

class tFonteUsuariosEscritorio {
  public:
    virtual ~tFonteUsuariosEscritorio() = default;
    // The in-use user (or profile) whose number, trimmed, equals the trimmed
    // text exactly; false when there is none.
    virtual bool FindUser(std::string_view number, std::string& record) = 0;
    virtual bool FindProfile(std::string_view number, std::string& record) = 0;
    // The profile table holds at least one record.
    virtual bool ProfilesInUse() = 0;
};

}  // namespace kovra

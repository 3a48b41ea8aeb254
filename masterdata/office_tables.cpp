/*
 * Keeps four database handles in step on one data client: they are created together, then opened
 * and closed as a group in single requests. Creation must come before opening, and Open does both
 * in that order. The shared instance is a plain pointer, null until SetGlobal is called and not
 * owned here.
 */
#include "masterdata/office_tables.h"

#include <array>

#include "dataclient/tcd.h"

namespace kovra {
namespace {

OfficeTables* global = nullptr;

}  // namespace

// client_ is bound to the client that Companies holds, because the argument may be null and a
// reference cannot be.
OfficeTables::OfficeTables(TCD* client)
    : Companies(client),
      Users(tCDUsuario::Users(client)),
      Profiles(tCDUsuario::Profiles(client)),
      Access(client),
      client_(Companies.Client()) {}

void OfficeTables::Create() {
    std::array<tClienteBD*, 4> handles{&Companies, &Users, &Profiles, &Access};
    client_.CreateHandles(handles);
}

bool OfficeTables::OpenTables() {
    std::array<tClienteBD*, 4> handles{&Companies, &Users, &Profiles, &Access};
    return client_.OpenHandles(handles);
}

bool OfficeTables::Open() {
    Create();
    return OpenTables();
}

bool OfficeTables::Created() const {
    const std::array<const tClienteBD*, 4> handles{&Companies, &Users, &Profiles, &Access};
    for (const tClienteBD* handle : handles) {
        if (handle->Handle() <= 0) return false;
    }
    return true;
}

void OfficeTables::Close() {
    std::array<tClienteBD*, 4> handles{&Companies, &Users, &Profiles, &Access};
    client_.CloseHandles(handles);
}

// Stricter than Created: a handle number alone does not count as open, the record size must be
// positive too.
bool OfficeTables::IsOpen() const {
    const std::array<const tClienteBD*, 4> handles{&Companies, &Users, &Profiles, &Access};
    for (const tClienteBD* handle : handles) {
        if (handle->Handle() <= 0 || handle->RecordSize() <= 0) return false;
    }
    return true;
}

OfficeTables* OfficeTables::Global() {
    return global;
}

void OfficeTables::SetGlobal(OfficeTables* tables) {
    global = tables;
}

}  // namespace kovra

// The file store's rules of a server that checks access: a company's stored
// files table ("QDARQUIVOSDIVERSOSSTORE_EP" + company) only for a user who
// may work for that company; posting, changing and deleting stored files
// only by the users the office lists (FILE_STORE_USERS) or the users of the
// profiles it lists (FILE_STORE_PROFILES).
#pragma once

#include <cstdint>
#include <string_view>

#include "dataserver/store/office_service.h"
#include "dataserver/store/session_access.h"

namespace kovra::server {

// The company of a file-store table; 0 for any other table.
std::int32_t FileStoreCompany(std::string_view table);

bool MayChangeFileStore(const SessionAccess& access, const AccessOptions& options);

}  // namespace kovra::server

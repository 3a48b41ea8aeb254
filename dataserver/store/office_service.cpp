/*
 * Passes each call of the public class straight to the OfficeStore it owns, which keeps the
 * store's details out of the header. It holds no other state and takes no lock itself.
 */
#include "dataserver/store/office_service.h"

#include "dataserver/store/office_store.h"

namespace kovra::server {

// Sets only the first member of StoreLimits; the other limits keep their defaults, access checking
// off among them.
OfficeService::OfficeService(std::filesystem::path officeDir, std::size_t idleTables)
    : OfficeService(std::move(officeDir), StoreLimits{idleTables}) {}

OfficeService::OfficeService(std::filesystem::path officeDir, const StoreLimits& limits)
    : store_(std::make_unique<OfficeStore>(officeDir, limits)) {}

// Defined here because unique_ptr needs the complete OfficeStore to delete it, and the header only
// declares that class.
OfficeService::~OfficeService() = default;

// Without an address or a protected way, such a session may not log a user in.
void OfficeService::OpenSession(int sessionId) {
    store_->OpenSession(sessionId, {}, false);
}

void OfficeService::OpenSession(int sessionId, const std::string& address, bool protectedWay) {
    store_->OpenSession(sessionId, address, protectedWay);
}

void OfficeService::CloseSession(int sessionId) {
    store_->CloseSession(sessionId);
}

ReplyEnvelope OfficeService::Handle(int sessionId, const RequestEnvelope& request,
                                    const std::function<void()>& keepAlive) {
    return store_->Handle(sessionId, request, keepAlive);
}

std::size_t OfficeService::TablesOpenedAhead() const {
    return store_->TablesOpenedAhead();
}

bool OfficeService::OpeningAheadFinished() const {
    return store_->OpeningAheadFinished();
}

void OfficeService::WithStoreLocked(const std::function<void(BlockRegistry&)>& work) {
    store_->WithStoreLocked(work);
}

}  // namespace kovra::server

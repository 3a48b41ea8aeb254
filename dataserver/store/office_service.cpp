#include "dataserver/store/office_service.h"

#include <mutex>

namespace kovra::server {

// Placeholder until the store lands: every command answers an error.
class OfficeStore {
  public:
    std::mutex lock;
};

OfficeService::OfficeService(std::filesystem::path officeDir)
    : store_(std::make_unique<OfficeStore>()) {
    (void)officeDir;
}

OfficeService::~OfficeService() = default;

void OfficeService::OpenSession(int) {}
void OfficeService::CloseSession(int) {}

ReplyEnvelope OfficeService::Handle(int, const RequestEnvelope& request,
                                    const std::function<void()>&) {
    ReplyEnvelope reply;
    reply.RequestNumber = request.RequestNumber;
    reply.ResultCode = 1;
    reply.Message = "Comando n\xE3o suportado.";
    return reply;
}

std::string CreateOffice(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return ec ? "Could not create " + dir.string() + ": " + ec.message() : std::string();
}

std::string CreateDemoOffice(const std::filesystem::path& dir) {
    return CreateOffice(dir);
}

std::string ImportCompanies(const std::filesystem::path&, const std::filesystem::path&) {
    return "Import is not available yet.";
}

std::string ImportUsers(const std::filesystem::path&, const std::filesystem::path&) {
    return "Import is not available yet.";
}

}  // namespace kovra::server

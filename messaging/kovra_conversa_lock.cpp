#include "messaging/kovra_conversa_lock.h"

#include <vector>

namespace kovra {

namespace rh = record_header;

tBlocoRegKovraConversaLock::tBlocoRegKovraConversaLock(std::string_view conversationTable,
                                                       TCD* client)
    : tBlocoRegClienteBC(kHeaderSize, std::string(conversationTable) + std::string(kSuffix),
                         client) {}

bool tBlocoRegKovraConversaLock::OpenLocks() {
    return Open("", false, false, 0, false, nullptr, false, false);
}

int32_t tBlocoRegKovraConversaLock::Lock(std::string_view conversationKey) {
    std::vector<char> record(static_cast<size_t>(kHeaderSize), '\0');
    rh::SetKey(record.data(), conversationKey);
    if (!Insert(record.data(), 0, true, false)) return 0;
    return rh::Handle(record.data());
}

bool tBlocoRegKovraConversaLock::Unlock(int32_t handle) {
    if (handle <= 0) return false;
    return Delete(handle, false, true);
}

bool tBlocoRegKovraConversaLock::IsLocked(std::string_view conversationKey) {
    RecordValues found;
    return ReadByKey(conversationKey, false, found);
}

ConversationLock::ConversationLock(tBlocoRegKovraConversaLock& locks,
                                   std::string_view conversationKey)
    : locks_(locks), handle_(locks.Lock(conversationKey)) {}

ConversationLock::~ConversationLock() {
    if (handle_ <= 0) return;
    try {
        locks_.Unlock(handle_);
    } catch (...) {
        // Shown by the data client; a destructor cannot pass it on.
    }
}

}  // namespace kovra

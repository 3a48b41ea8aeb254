#pragma once
// tBlocoRegKovraConversaLock: the lock table of a conversation table, named
// after it with "LOCK" and kept by the data server in memory (opened without
// a file). A conversation is in maintenance while the lock table holds a
// record with the conversation's key; the server drops a connection's locks
// when the connection ends.
//
// ConversationLock holds one lock for a scope and releases it on every way
// out, exceptions included.

#include <cstdint>
#include <string>
#include <string_view>

#include "dataclient/record_block.h"

namespace kovra {

class TCD;

class tBlocoRegKovraConversaLock : public tBlocoRegClienteBC {
  public:
    static constexpr std::string_view kSuffix = "LOCK";

    // conversationTable: the name of the conversation table it guards.
    explicit tBlocoRegKovraConversaLock(std::string_view conversationTable, TCD* client = nullptr);

    bool OpenLocks();
    // The lock record's handle; 0 when the lock could not be taken.
    int32_t Lock(std::string_view conversationKey);
    bool Unlock(int32_t handle);
    bool IsLocked(std::string_view conversationKey);
};

class ConversationLock {
  public:
    ConversationLock(tBlocoRegKovraConversaLock& locks, std::string_view conversationKey);
    // Releases the lock; a failure is shown by the data client and goes no
    // further (the server drops the lock with the connection anyway).
    ~ConversationLock();
    ConversationLock(const ConversationLock&) = delete;
    ConversationLock& operator=(const ConversationLock&) = delete;

    bool Taken() const { return handle_ > 0; }
    int32_t Handle() const { return handle_; }

  private:
    tBlocoRegKovraConversaLock& locks_;
    int32_t handle_ = 0;
};

}  // namespace kovra

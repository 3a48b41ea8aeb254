/*
 * Makes each failed login lengthen the wait before the next try, counted apart for the address and
 * the user name. Both kinds share one map, kept apart by the prefixes A and U. Wait reports the
 * longer of the two delays, Failed raises both, and Succeeded clears the user's alone.
 */
#include "dataserver/store/login_throttle.h"

#include <algorithm>

namespace kovra::server {

namespace {

// Addresses that have waited out their delay this long are forgotten.
constexpr std::chrono::hours kForgetAfter{1};

}  // namespace

std::chrono::milliseconds LoginThrottle::WaitOf(const std::string& key,
                                                Clock::time_point now) const {
    auto found = failures_.find(key);
    if (found == failures_.end() || found->second.NextTry <= now) return {};
    // Rounded up, so that waiting the time given is never a fraction too short.
    return std::chrono::ceil<std::chrono::milliseconds>(found->second.NextTry - now);
}

std::chrono::milliseconds LoginThrottle::Wait(const std::string& address, const std::string& user,
                                              Clock::time_point now) const {
    return std::max(WaitOf("A" + address, now), WaitOf("U" + user, now));
}

void LoginThrottle::Count(const std::string& key, Clock::time_point now) {
    Failures& failures = failures_[key];
    // The cap keeps the shift below at 15 or less. The delay doubles with each failure (1, 2, 4
    // times the first delay) until kLongestDelay holds it.
    failures.Count = std::min(failures.Count + 1, 16);
    const auto delay = std::min<std::chrono::milliseconds>(
        firstDelay_ * (1 << (failures.Count - 1)), kLongestDelay);
    failures.NextTry = now + delay;
}

void LoginThrottle::Failed(const std::string& address, const std::string& user,
                           Clock::time_point now) {
    std::erase_if(failures_,
                  [now](const auto& item) { return item.second.NextTry + kForgetAfter < now; });
    Count("A" + address, now);
    Count("U" + user, now);
}

void LoginThrottle::Succeeded(const std::string& user) {
    failures_.erase("U" + user);
}

}  // namespace kovra::server

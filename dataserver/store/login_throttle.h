// Slows down guessing: after a failed login from an address, the next try
// from that address is refused until a delay has passed (the first delay,
// doubling with each further failure up to 60 s); a successful login clears
// the address.
// Refusing early tries instead of holding their replies keeps the server's
// one thread free for everyone else.
#pragma once

#include <chrono>
#include <map>
#include <string>

namespace kovra::server {

class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kLongestDelay{60000};

    explicit LoginThrottle(std::chrono::milliseconds firstDelay) : firstDelay_(firstDelay) {}

    // How long the address must still wait; zero when it may try now.
    std::chrono::milliseconds Wait(const std::string& address, Clock::time_point now) const;
    void Failed(const std::string& address, Clock::time_point now);
    void Succeeded(const std::string& address);

  private:
    struct Failures {
        int Count = 0;
        Clock::time_point NextTry;
    };
    std::chrono::milliseconds firstDelay_;
    std::map<std::string, Failures> failures_;
};

}  // namespace kovra::server

// Slows down guessing: after a failed login from an address for a user
// number, the next try from that address, and the next try for that user
// from anywhere, is refused until a delay has passed (the first delay,
// doubling with each further failure up to 60 s). A successful login clears
// its own user's failures only: logging in as oneself does not clear what
// guessing another user's password earned the address.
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

    // How long a try from the address for the user must still wait; zero
    // when it may try now.
    std::chrono::milliseconds Wait(const std::string& address, const std::string& user,
                                   Clock::time_point now) const;
    void Failed(const std::string& address, const std::string& user, Clock::time_point now);
    void Succeeded(const std::string& user);

  private:
    struct Failures {
        int Count = 0;
        Clock::time_point NextTry;
    };
    std::chrono::milliseconds WaitOf(const std::string& key, Clock::time_point now) const;
    void Count(const std::string& key, Clock::time_point now);

    std::chrono::milliseconds firstDelay_;
    std::map<std::string, Failures> failures_;  // by "A" + address and "U" + user
};

}  // namespace kovra::server

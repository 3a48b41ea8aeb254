/*
 * Relays TCP connections through a single thread that holds each piece of data until its due time.
 * Every connection is a Pair of two Directions, each with its own queue. A round of Run applies a
 * requested cut, sleeps in poll until something is ready or due, accepts clients, reads what has
 * arrived and then delivers what is due. The public calls only set atomics and write a byte to the
 * wake pipe, so the relayed sockets belong to the relay thread alone.
 */
#include "tests/support/latency_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kovra::testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Run reads and accepts until a call would block, so one blocking descriptor would stall every
// connection.
void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Without this, the kernel may hold back small writes to join them, adding delay beyond the
// configured one.
void SetNoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Bytes read from one side, due on the other side at a time.
struct Chunk {
    // Set to the time of reading plus a fixed delay, so due times never decrease along a queue and
    // checking the front is enough.
    Clock::time_point Due;
    std::string Bytes;
};

// One direction of a relayed connection.
struct Direction {
    int From = -1;
    int To = -1;
    std::deque<Chunk> Queue;
    bool ReadEnded = false;  // the sending side closed: close the other once drained
    // Set once the end of the stream has been passed on, so shutdown is called once per direction.
    bool Shut = false;
};

struct Pair {
    Direction Up;    // client to server
    Direction Down;  // server to client
    // The sockets are closed, but the pair stays in the list until the next round, so loops must
    // skip it.
    bool Dead = false;
};

// Connects while the socket is still blocking, so success or failure is known on return. Gives -1
// on failure.
int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    SetNoDelay(fd);
    SetNonBlocking(fd);
    return fd;
}

}  // namespace

LatencyRelay::LatencyRelay(int targetPort, std::chrono::microseconds delayEachWay)
    : targetPort_(targetPort), delay_(delayEachWay) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("relay: no socket");
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays zero, so bind picks a free one and getsockname writes it back into this
    // address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("relay: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    SetNonBlocking(listener_);
    if (::pipe(wakePipe_) != 0) {
        ::close(listener_);
        throw std::runtime_error("relay: no pipe");
    }
    // Run drains the pipe until it is empty, which must not block.
    SetNonBlocking(wakePipe_[0]);
    // Started last, because Run uses the listener and the wake pipe from its first round.
    thread_ = std::thread([this] { Run(); });
}

LatencyRelay::~LatencyRelay() {
    // Set before the byte is written, so the woken loop sees it; an idle relay sleeps without a
    // time limit.
    stopping_ = true;
    const char byte = 0;
    (void)!::write(wakePipe_[1], &byte, 1);
    // The thread must be finished before the descriptors it polls are closed.
    thread_.join();
    ::close(listener_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void LatencyRelay::CutConnections() {
    // This is only a request. The relay thread carries it out in its next round, so the call may
    // return before the connections are gone.
    cut_ = true;
    const char byte = 0;
    (void)!::write(wakePipe_[1], &byte, 1);
}

void LatencyRelay::HoldReplies(bool hold) {
    // The wake matters when the hold ends: replies already past their due time then go out at
    // once.
    holdReplies_ = hold;
    const char byte = 0;
    (void)!::write(wakePipe_[1], &byte, 1);
}

void LatencyRelay::Run() {
    std::vector<std::unique_ptr<Pair>> pairs;
    std::vector<char> buffer(256 * 1024);

    auto closePair = [](Pair& pair) {
        // A second close could hit a descriptor number that has been reused. Up and Down share the
        // same two sockets, so closing those of Up is enough.
        if (pair.Dead) return;
        pair.Dead = true;
        // A reset, not an orderly end: the link dropped.
        linger hard{1, 0};
        ::setsockopt(pair.Up.From, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(pair.Up.From);
        ::close(pair.Up.To);
    };

    // Moves what is due from one direction's queue to its receiving side.
    auto deliver = [&](Direction& direction, bool held, std::atomic<int64_t>& counter) {
        // Answers false only when sending fails, which makes the caller close the pair. A full
        // socket buffer counts as success, and the data waits.
        const auto now = Clock::now();
        while (!held && !direction.Queue.empty() && direction.Queue.front().Due <= now) {
            Chunk& chunk = direction.Queue.front();
            const ssize_t sent =
                ::send(direction.To, chunk.Bytes.data(), chunk.Bytes.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
                return false;
            }
            counter += sent;
            // After a partial send the rest stays at the front with its old due time, so the next
            // round waits for the receiver to take more.
            chunk.Bytes.erase(0, static_cast<size_t>(sent));
            if (!chunk.Bytes.empty()) return true;
            direction.Queue.pop_front();
        }
        // The end is passed on only after the queue is empty, so no data is lost. Only this
        // direction is shut, and the other may go on.
        if (direction.ReadEnded && direction.Queue.empty() && !direction.Shut) {
            direction.Shut = true;
            ::shutdown(direction.To, SHUT_WR);
        }
        return true;
    };

    while (!stopping_) {
        // Reads and clears the request in one step, so one made meanwhile is kept for the next
        // round.
        if (cut_.exchange(false)) {
            for (auto& pair : pairs)
                closePair(*pair);
        }
        std::erase_if(pairs, [](const std::unique_ptr<Pair>& pair) {
            return pair->Dead || (pair->Up.Shut && pair->Down.Shut);
        });

        // The results of poll are not examined. It only decides how long to sleep, after which
        // every socket is tried.
        std::vector<pollfd> polled;
        polled.push_back({wakePipe_[0], POLLIN, 0});
        polled.push_back({listener_, POLLIN, 0});
        auto next = Clock::time_point::max();
        for (auto& pair : pairs) {
            for (Direction* direction : {&pair->Up, &pair->Down}) {
                short events = 0;
                // An ended socket stays readable, so polling it further would make the loop spin.
                if (!direction->ReadEnded) events |= POLLIN;
                const bool held = direction == &pair->Down && holdReplies_;
                // A held queue adds neither a socket nor a due time; overdue replies would
                // otherwise end each poll at once.
                if (!direction->Queue.empty() && !held) {
                    if (direction->Queue.front().Due <= Clock::now()) {
                        polled.push_back({direction->To, POLLOUT, 0});
                    } else if (direction->Queue.front().Due < next) {
                        next = direction->Queue.front().Due;
                    }
                }
                if (events != 0) polled.push_back({direction->From, events, 0});
            }
        }
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            const auto wait =
                std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now());
            // poll takes whole milliseconds, so the wait is rounded up: 1500 microseconds become 2
            // ms. Rounding down would turn 400 into 0 and keep the loop busy until the due time.
            timeout = wait.count() <= 0 ? 0 : static_cast<int>((wait.count() + 999) / 1000);
        }
        ::poll(polled.data(), polled.size(), timeout);

        char drain[64];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) break;
            const int server = ConnectTo(targetPort_);
            // When the target does not accept, only this client is dropped and the relay goes on.
            if (server < 0) {
                ::close(client);
                continue;
            }
            SetNoDelay(client);
            SetNonBlocking(client);
            auto pair = std::make_unique<Pair>();
            pair->Up.From = client;
            pair->Up.To = server;
            pair->Down.From = server;
            pair->Down.To = client;
            pairs.push_back(std::move(pair));
        }
        for (auto& pair : pairs) {
            for (Direction* direction : {&pair->Up, &pair->Down}) {
                if (pair->Dead || direction->ReadEnded) continue;
                for (;;) {
                    const ssize_t got = ::recv(direction->From, buffer.data(), buffer.size(), 0);
                    if (got > 0) {
                        direction->Queue.push_back(
                            {Clock::now() + delay_, std::string(buffer.data(), got)});
                        continue;
                    }
                    if (got == 0) {
                        direction->ReadEnded = true;
                    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                        closePair(*pair);
                    }
                    break;
                }
            }
            if (pair->Dead) continue;
            // Delivery comes after reading, so with a delay of zero bytes pass through in the same
            // round.
            if (!deliver(pair->Up, false, toServer_) ||
                !deliver(pair->Down, holdReplies_, toClient_)) {
                closePair(*pair);
            }
        }
    }
    // Whatever is still queued when the relay stops is dropped.
    for (auto& pair : pairs)
        closePair(*pair);
}

}  // namespace kovra::testing_support

/*
 * Times a one-way TCP stream between two threads of this process. The calling thread connects to a
 * listener on a port the kernel picks and sends the bytes in pieces; the reader thread drains them
 * and answers with one byte. The clock stops at that answer, so the time covers delivery to the
 * reader and not just the handing of bytes to the socket.
 */
#include "bench/dataclient/loopback_throughput.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace kovra::bench {

double MeasureLoopbackThroughput(std::size_t totalBytes, std::size_t pieceBytes) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    std::thread reader([listener, totalBytes] {
        const int socket = ::accept(listener, nullptr, nullptr);
        std::string buffer(1 << 20, '\0');
        std::size_t got = 0;
        while (got < totalBytes) {
            const ssize_t n = ::recv(socket, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::send(socket, "k", 1, 0);
        ::close(socket);
    });
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string piece(pieceBytes, 'x');
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (sent < totalBytes) {
        // The last piece is cut to what is left. A partial send needs no offset into the piece, as
        // all its bytes are alike.
        const std::size_t want = std::min(pieceBytes, totalBytes - sent);
        const ssize_t n = ::send(socket, piece.data(), want, 0);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    // Without this wait the clock would stop with bytes still in the socket buffers.
    char ack;
    ::recv(socket, &ack, 1, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reader.join();
    ::close(socket);
    ::close(listener);
    return static_cast<double>(totalBytes) / (1 << 20) / seconds;
}

}  // namespace kovra::bench

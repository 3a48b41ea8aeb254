/*
 * Takes the password from the environment or else from the controlling terminal, which works even
 * when standard input is redirected.
 */
#include "cli/password_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace kovra::cli {

namespace {

// write may take just part of the text, so the rest goes out in further rounds; an error ends the
// loop quietly.
void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// One line read from the terminal with its echo off, restored afterwards.
std::string AskTerminal(int tty) {
    termios saved{};
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (!isTerminal) return {};
    termios quiet = saved;
    // Line mode stays as it was, so the terminal's own editing, such as backspace, keeps working.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    WriteAll(tty, "Senha: ");
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    std::string line;
    char c = 0;
    // End of input or a read error ends the line as Enter does, keeping what came before.
    while (::read(tty, &c, 1) == 1 && c != '\n' && c != '\r')
        line.push_back(c);
    ::tcsetattr(tty, TCSAFLUSH, &saved);
    // The typed Enter was not echoed, so the cursor is still on the prompt's line.
    WriteAll(tty, "\n");
    return line;
}

}  // namespace

std::string ReadPassword() {
    // A variable set to an empty text counts too and skips the prompt.
    if (const char* value = std::getenv("KOVRA_PASSWORD"); value != nullptr) return value;
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) return {};
    std::string password = AskTerminal(tty);
    ::close(tty);
    return password;
}

}  // namespace kovra::cli

#pragma once
// The password of the login: KOVRA_PASSWORD when set, else asked on the
// terminal with echo off. Without a terminal (a script) and without the
// variable the password is empty, and the login rules refuse it. The
// password is never a command-line argument: those are visible to every
// user of the machine.

#include <string>

namespace kovra::cli {

std::string ReadPassword();

}  // namespace kovra::cli

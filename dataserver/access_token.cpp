/*
 * Draws new access tokens, checks their form and compares an offered token with the expected one.
 * Drawing and checking share one length and one set of symbols, so a drawn token passes the form
 * check.
 */
#include "dataserver/access_token.h"

#include <fstream>
#include <stdexcept>

namespace kovra::server {

namespace {

// Must stay the same set that IsTokenSymbol accepts, or drawn tokens would fail the form check.
constexpr std::string_view kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsTokenSymbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string DrawAccessToken() {
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random) throw std::runtime_error("cannot open /dev/urandom");
    // 252 is the largest multiple of 36 below 256: bytes above it are drawn
    // again so that every symbol is equally likely.
    constexpr unsigned kAcceptBelow = 252;
    std::string token;
    while (token.size() < kAccessTokenLength) {
        char byte = 0;
        if (!random.read(&byte, 1)) throw std::runtime_error("cannot read /dev/urandom");
        // A plain char may be signed; without the cast, bytes from 128 up could turn negative and
        // give a wrong index.
        auto value = static_cast<unsigned char>(byte);
        // Each symbol has seven byte values: 0, 36 and so on up to 216 give 'A', while 251 gives
        // '9'. Bytes 252 to 255 add nothing and the loop draws again.
        if (value < kAcceptBelow) token += kSymbols[value % kSymbols.size()];
    }
    return token;
}

bool IsWellFormedAccessToken(std::string_view token) {
    if (token.size() != kAccessTokenLength) return false;
    for (char c : token) {
        if (!IsTokenSymbol(c)) return false;
    }
    return true;
}

bool SameAccessToken(std::string_view expected, std::string_view offered) {
    // The length has to count by itself: "ABC" against "ABCD" shows no difference in the loop,
    // which runs over the expected token only.
    unsigned difference = expected.size() == offered.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        char other = i < offered.size() ? offered[i] : '\0';
        difference |= static_cast<unsigned char>(expected[i] ^ other);
    }
    // An empty expected token matches nothing, not even an empty offer.
    return difference == 0 && !expected.empty();
}

}  // namespace kovra::server

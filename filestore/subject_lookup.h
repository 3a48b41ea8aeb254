#pragma once
// What the file store needs to know about a messaging subject: its text,
// department and periodicity. The subjects table belongs to the messaging
// model, which itself posts stored files, so the file store asks through a
// function that the caller binds to that table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kovra {

struct tArqDivAssunto {
    std::string Text;
    int32_t Department = 0;
    int32_t Periodicity = 0;
};

// The subject of a code, or none when there is no such subject.
using SubjectFinder = std::function<std::optional<tArqDivAssunto>(int32_t code)>;

}  // namespace kovra

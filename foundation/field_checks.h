#pragma once
// The checks every input edge (the command line, the dialogs) makes on a
// text typed or read from a file before it goes into a stored field. Stored
// texts are cp1252 and travel in formats with their own separators, so a
// text may hold characters a field cannot keep: the check refuses it, naming
// the first such character or the field's limit, instead of letting it be
// changed on the way in. File names are the one exception: what a name
// cannot hold becomes "_", and the caller shows the name actually stored.
//
// Input is UTF-8 (what the terminal and the toolkits give); the answer holds
// the cp1252 text to store. Messages are the system's own texts (cp1252).
//
// Thread rules: none (pure functions).

#include <cstdint>
#include <string>
#include <string_view>

namespace kovra {

// One field a person fills in.
struct TextField {
    std::string_view Caption;  // cp1252, as the field's label reads
    int32_t Limit = 0;         // characters; 0: no limit
};

enum class FieldProblem {
    kNone,
    // A character the field cannot keep (Character, Position).
    kCharacter,
    // Bytes that are not UTF-8 (Position).
    kBrokenText,
    // One of the stored format's own marks (Mark, Position).
    kMark,
    // Longer than the field's limit (Length).
    kTooLong,
};

struct FieldCheck {
    // cp1252: what is stored when the check passed.
    std::string Text;
    FieldProblem Problem = FieldProblem::kNone;
    char32_t Character = 0;
    std::string_view Mark;
    // Of the first offending character, counted in characters from 1.
    int32_t Position = 0;
    // In characters.
    int32_t Length = 0;
    // File names: whether any character became "_".
    bool Replaced = false;
    // cp1252; empty when the check passed.
    std::string Message;

    bool Passed() const { return Problem == FieldProblem::kNone; }
};

// A one-line field of a quoted value list (a subject complement, a stored
// file's descriptions, a search text): no line break or other control
// character, no double quote and no vertical bar, which the list drops.
FieldCheck CheckLineField(const TextField& field, std::string_view utf8);

// A message text: any length, tabs and line breaks kept (every line break,
// "\n", "\r" or "\r\n", stored as "\r\n"), other control characters and the
// message format's own line marks ("%m%j", "&m&j") refused.
FieldCheck CheckTextField(const TextField& field, std::string_view utf8);

// An attachment's or a document's file name: characters the stored name
// cannot hold (outside cp1252, controls, double quotes, vertical bars, path
// separators and drive colons) and broken bytes become "_"; only a name
// longer than the limit is refused.
FieldCheck StorableFileName(const TextField& field, std::string_view utf8);

// What is told when a file name had to change to be stored: "Nome gravado ("
// + the field's caption + ") : " + the name stored; empty when it did not.
std::string StoredNameNotice(const TextField& field, const FieldCheck& check);

// How a refused character is named in messages: the character itself in
// quotes when it is visible in cp1252, else "U+XXXX" (with the name of a line
// break or a tab).
std::string CharacterName(char32_t c);

}  // namespace kovra

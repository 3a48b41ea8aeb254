/*
 * Converts UTF-8 input to cp1252 text for storage, or to a refusal with a message for the person
 * typing. The checks share one walker that decodes a character at a time and hands it to a lambda,
 * which either appends to Text or calls Refuse and ends the walk. The length limit comes last,
 * measured on the converted text, and only when no character was refused.
 */
#include "foundation/field_checks.h"

#include <array>
#include <optional>

#include "foundation/code_page.h"

namespace kovra {

namespace {

constexpr std::array<std::string_view, 2> kTextMarks = {"%m%j", "&m&j"};

bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Dropped by the quoted value lists when written.
bool IsListSeparator(char32_t c) {
    return c == U'"' || c == U'|';
}

// Digits are inserted at the front, lowest first, until the value is used up and there are at
// least four: 9 gives "U+0009", 0x1F600 gives "U+1F600".
std::string Hex(char32_t c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (; c != 0 || digits.size() < 4; c >>= 4)
        digits.insert(digits.begin(), kDigits[c & 0xF]);
    return "U+" + digits;
}

std::string PositionText(int32_t position) {
    return " (posi\xE7\xE3o " + std::to_string(position) + ").";
}

// Character, Mark or Length must be set in check before the call, since the message is built from
// them.
void Refuse(FieldCheck& check, const TextField& field, FieldProblem problem, int32_t position) {
    check.Problem = problem;
    check.Position = position;
    const std::string head = std::string(field.Caption) + " : ";
    switch (problem) {
        case FieldProblem::kCharacter:
            check.Message = head + "caractere " + CharacterName(check.Character) +
                            " n\xE3o permitido" + PositionText(position);
            break;
        case FieldProblem::kBrokenText:
            check.Message = head + "texto que n\xE3o \xE9 UTF-8" + PositionText(position);
            break;
        case FieldProblem::kMark:
            check.Message = head + "a sequ\xEAncia \"" + std::string(check.Mark) +
                            "\" n\xE3o pode ser gravada" + PositionText(position);
            break;
        case FieldProblem::kTooLong:
            check.Message = head + "no m\xE1ximo " + std::to_string(field.Limit) +
                            " caracteres (o texto tem " + std::to_string(check.Length) + ").";
            break;
        case FieldProblem::kNone:
            break;
    }
    // A refused check holds no half-converted text that a caller could store by mistake.
    check.Text.clear();
}

void CheckLimit(FieldCheck& check, const TextField& field) {
    // Text holds one byte per cp1252 character, so its size is the character count; a line break
    // stored as "\r\n" counts as two. With a limit of 3, "abcd" has length 4 and is refused at
    // position 4.
    check.Length = static_cast<int32_t>(check.Text.size());
    if (field.Limit > 0 && check.Length > field.Limit) {
        Refuse(check, field, FieldProblem::kTooLong, field.Limit + 1);
    }
}

// Walks the characters of utf8; take answers false to stop at a refusal.
template <typename Take>
void EachCharacter(std::string_view utf8, Take&& take) {
    int32_t position = 0;
    // The loop has no step of its own: NextUtf8Character must move i forward, also over broken
    // bytes, because the file name check carries on after them. The start is kept in at so that
    // the third argument begins with the current character.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const std::optional<char32_t> c = NextUtf8Character(utf8, i);
        if (!take(c, ++position, utf8.substr(at))) return;
    }
}

}  // namespace

std::string CharacterName(char32_t c) {
    if (c == U'\n' || c == U'\r') return Hex(c) + " (quebra de linha)";
    if (c == U'\t') return Hex(c) + " (tabula\xE7\xE3o)";
    const std::optional<char> byte = Cp1252Byte(c);
    // The range 0x80 to 0xA0 is tested on the code point, not on the cp1252 byte: it covers
    // invisible controls and the no-break space, while the euro sign (U+20AC, byte 0x80) is still
    // shown as itself.
    if (!byte || IsControl(c) || c == U' ' || (c >= 0x80 && c <= 0xA0)) return Hex(c);
    if (c == U'"') return "'\"'";
    return std::string("\"") + *byte + "\"";
}

FieldCheck CheckLineField(const TextField& field, std::string_view utf8) {
    FieldCheck check;
    EachCharacter(utf8, [&](std::optional<char32_t> c, int32_t position, std::string_view) {
        if (!c) {
            Refuse(check, field, FieldProblem::kBrokenText, position);
            return false;
        }
        const std::optional<char> byte = Cp1252Byte(*c);
        if (!byte || IsControl(*c) || IsListSeparator(*c)) {
            check.Character = *c;
            Refuse(check, field, FieldProblem::kCharacter, position);
            return false;
        }
        check.Text.push_back(*byte);
        return true;
    });
    if (check.Passed()) CheckLimit(check, field);
    return check;
}

FieldCheck CheckTextField(const TextField& field, std::string_view utf8) {
    FieldCheck check;
    bool afterReturn = false;
    EachCharacter(utf8, [&](std::optional<char32_t> c, int32_t position, std::string_view rest) {
        if (!c) {
            Refuse(check, field, FieldProblem::kBrokenText, position);
            return false;
        }
        // Marks are looked for in the rest of the input before the current character is stored, so
        // the position reported is that of the mark's first character: "a%m%j" is refused at
        // position 2.
        for (const std::string_view mark : kTextMarks) {
            if (!rest.starts_with(mark)) continue;
            check.Mark = mark;
            Refuse(check, field, FieldProblem::kMark, position);
            return false;
        }
        // Must be read before afterReturn is overwritten on the next line. In "\r\n\n" the "\r"
        // writes a full break, the first "\n" is swallowed and the second writes another, giving
        // two breaks.
        const bool joinsReturn = afterReturn && *c == U'\n';
        afterReturn = *c == U'\r';
        if (joinsReturn) return true;
        if (*c == U'\r' || *c == U'\n') {
            check.Text += "\r\n";
            return true;
        }
        const std::optional<char> byte = Cp1252Byte(*c);
        if (!byte || (IsControl(*c) && *c != U'\t')) {
            check.Character = *c;
            Refuse(check, field, FieldProblem::kCharacter, position);
            return false;
        }
        check.Text.push_back(*byte);
        return true;
    });
    if (check.Passed()) CheckLimit(check, field);
    return check;
}

std::string StoredNameNotice(const TextField& field, const FieldCheck& check) {
    // A name refused for its length can still have Replaced set, but its Text is empty, so Passed
    // is tested first.
    if (!check.Passed() || !check.Replaced) return {};
    return "Nome gravado (" + std::string(field.Caption) + ") : " + check.Text;
}

FieldCheck StorableFileName(const TextField& field, std::string_view utf8) {
    FieldCheck check;
    EachCharacter(utf8, [&](std::optional<char32_t> c, int32_t, std::string_view) {
        const std::optional<char> byte = c ? Cp1252Byte(*c) : std::nullopt;
        // The test for a missing byte must stay first: it also covers broken input, where c is
        // empty and must not be dereferenced.
        const bool unsafe = !byte || IsControl(*c) || IsListSeparator(*c) || *c == U'/' ||
                            *c == U'\\' || *c == U':';
        check.Replaced = check.Replaced || unsafe;
        // One "_" stands for each replaced character, so "a/b:c" becomes "a_b_c" and the length in
        // characters does not change.
        check.Text.push_back(unsafe ? '_' : *byte);
        return true;
    });
    CheckLimit(check, field);
    return check;
}

}  // namespace kovra

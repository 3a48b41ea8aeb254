/*
 * Converts one message to its data text and back. ToDataText writes the fields line, the
 * attachment lines and the message text in that order, and FromDataText walks the same document
 * line by line until it meets the text marker. The two agree on the position of each value in a
 * line, so a change to one needs the same change in the other. Line breaks pass through
 * EncodeMessageText on the way out and DecodeMessageText on the way in.
 */
#include "messaging/kovra_mensagem_individual.h"

#include "foundation/comma_list.h"
#include "foundation/number_text.h"
#include "foundation/text_rules.h"

namespace kovra {

namespace {

// Where the line that starts at `from` ends: the first "%m%j" outside a
// double-quoted value, so a quoted file name may hold the joiner. Data whose
// quotes do not pair up falls back to the first joiner.
size_t LineEnd(std::string_view data, size_t from) {
    bool quoted = false;
    for (size_t i = from; i < data.size(); ++i) {
        // A doubled quote inside a value flips the state twice and so leaves it unchanged.
        if (data[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && data.substr(i).starts_with(kMessageLineJoin)) {
            return i;
        }
    }
    // Reached when no joiner stood outside quotes. With the quotes paired this is the last line;
    // with one left open, the plain search starts again at `from`.
    if (!quoted) return std::string_view::npos;
    return data.find(kMessageLineJoin, from);
}

std::string Marked(std::string_view marker) {
    return std::string(marker) + "=";
}

}  // namespace

std::string EncodeMessageText(std::string_view text) {
    std::string stored;
    stored.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            stored += kMessageTextBreak;
            // Skips the LF of a CR LF pair so that it counts as one break: "a\r\nb" gives
            // "a&m&jb", while "a\n\rb" gives two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            stored += c;
        }
    }
    return stored;
}

std::string DecodeMessageText(std::string_view stored) {
    return ReplaceText(stored, kMessageTextBreak, "\r\n", false, true);
}

void tKovraMensagemIndividual::Clear() {
    Author.clear();
    When = 0;
    LeadingIcon = 0;
    TrailingIcon = 0;
    Text.clear();
    ReplyTo = 0;
    FileLink.clear();
    Attachments.Clear();
}

void tKovraMensagemIndividual::CopyFrom(const tKovraMensagemIndividual& other) {
    if (&other == this) return;
    Author = other.Author;
    When = other.When;
    LeadingIcon = other.LeadingIcon;
    TrailingIcon = other.TrailingIcon;
    Text = other.Text;
    ReplyTo = other.ReplyTo;
    FileLink = other.FileLink;
    Attachments.CopyFrom(other.Attachments);
    Attachments.DataFolder = other.Attachments.DataFolder;
}

// The values are read back by position, so a new one belongs after FileLink. The text has to stay
// last, because the reader takes everything behind its marker as text.
std::string tKovraMensagemIndividual::ToDataText() const {
    std::string data = QuotedList(
        kMessageFieldsMarker, {Author, RealText(When), std::to_string(LeadingIcon),
                               std::to_string(TrailingIcon), std::to_string(ReplyTo), FileLink});
    data += kMessageLineJoin;
    for (int32_t i = 0; i < Attachments.Count(); ++i) {
        const tRegKovraAnexo entry = Attachments.Entry(i);
        data += QuotedList(kMessageAttachmentMarker, {std::to_string(entry.Number),
                                                      std::to_string(entry.Size), entry.FileName});
        data += kMessageLineJoin;
    }
    return data + Marked(kMessageTextMarker) + EncodeMessageText(Text);
}

void tKovraMensagemIndividual::FromDataText(std::string_view data) {
    Clear();
    const std::string textStart = Marked(kMessageTextMarker);
    size_t from = 0;
    // `from` equals the size when the data ends with a joiner; substr then yields an empty view
    // and the loop ends through npos.
    while (from <= data.size()) {
        // Tested before LineEnd, so quotes and joiners within the text are never interpreted.
        if (data.substr(from).starts_with(textStart)) {
            Text = DecodeMessageText(data.substr(from + textStart.size()));
            return;
        }
        const size_t end = LineEnd(data, from);
        const std::string_view line =
            data.substr(from, end == std::string_view::npos ? data.npos : end - from);
        // Splits at the first equals sign only, so a file name such as "a=b.pdf" stays whole in
        // the values. Lines without one, or with an unknown key, are skipped.
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = line.substr(0, equals);
            const auto values = SplitFields(line.substr(equals + 1), ',', false, true);
            if (key == kMessageFieldsMarker) {
                Author = Trim(ListItem(values, 1));
                When = RealFromText(ListItem(values, 2));
                LeadingIcon = IntFromText(ListItem(values, 3));
                TrailingIcon = IntFromText(ListItem(values, 4));
                ReplyTo = IntFromText(ListItem(values, 5));
                FileLink = Trim(ListItem(values, 6));
            } else if (key == kMessageAttachmentMarker) {
                // The line holds number, size, name, but AddEntry takes the name second, hence the
                // order 1, 3, 2.
                Attachments.AddEntry(IntFromText(ListItem(values, 1)), Trim(ListItem(values, 3)),
                                     IntFromText(ListItem(values, 2)));
            }
        }
        if (end == std::string_view::npos) return;
        from = end + kMessageLineJoin.size();
    }
}

}  // namespace kovra

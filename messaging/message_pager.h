#pragma once
// MessagePager: which messages of a conversation the window shows. A page is
// at most 30 messages from the first index; paging moves it by 10. Each move
// answers whether the page must be laid out again and which message to
// scroll to; a refresh answers whether the page is laid out again, updated in
// place (messages added at its end) or left alone. Indexes count from 0.
//
// The rendered range is what the message frame holds: a page laid out anew
// holds first..last; an update in place adds to the end and keeps its top.

#include <cstdint>

namespace kovra {

class MessagePager {
  public:
    static constexpr int32_t kPageSize = 30;
    static constexpr int32_t kStep = 10;

    struct Move {
        bool Relayout = false;
        int32_t ScrollTo = -1;  // -1: nothing to scroll to
        bool AlignTop = false;
    };
    enum class Update { kNone, kInPlace, kRelayout };

    int32_t Count() const { return count_; }
    int32_t First() const { return first_; }
    // The page's last index, -1 for an empty conversation.
    int32_t Last() const;
    int32_t RenderedFirst() const { return renderedFirst_; }
    int32_t RenderedLast() const { return renderedLast_; }
    bool OnPage(int32_t index) const { return index >= renderedFirst_ && index <= renderedLast_; }

    // changed: the readings or the messages changed since the page was laid
    // out, so it is laid out again even when it does not move.
    Move FirstPage(bool changed);
    Move LastPage(bool changed, int32_t count);
    Move Previous(bool changed);
    Move Next(bool changed);
    // A message made the page's first: laid out again unless it is on it.
    Move GoTo(int32_t index);

    // After a refresh that found the conversation with `count` messages.
    Update Refresh(int32_t count, bool changed, bool followEnd);

  private:
    Move Laid(bool relayout, int32_t scrollTo, bool alignTop);
    int32_t LastFirst() const;

    int32_t count_ = 0;
    int32_t first_ = 0;
    int32_t renderedFirst_ = 0;
    int32_t renderedLast_ = -1;
};

}  // namespace kovra

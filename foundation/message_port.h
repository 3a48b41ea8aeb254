#pragma once

// The message port: every message the system shows to the user and every
// yes/no question goes through here. The windows plug in the message dialog;
// tests plug in foundation/testing/recording_message_port.h and assert the
// system's exact words. Texts are cp1252 bytes; lines are separated by "\r".
//
// Kind is a letter: "E" error, "I" information, "W" warning, "C"
// confirmation; any other letter is shown as an error. top/left: a value of 0
// or more places the dialog there, a negative one centres it.
//
// The current port is process-wide and set once at start (or by a test); it
// is called on the user-interface thread. Until a program sets one, messages
// go nowhere and every question answers false.

#include <string>
#include <string_view>

namespace kovra {

class MessagePort {
  public:
    virtual ~MessagePort() = default;

    // One OK button.
    virtual void Show(char kind, std::string_view text, bool highlight, int top, int left) = 0;
    // "&SIM" (default) / "&Não": true for "&SIM".
    virtual bool Ask(char kind, std::string_view text, bool highlight, int top, int left) = 0;
    // "&NÃO" is the default and the cancel key; with doubleCheck, "&Sim" is
    // enabled only after "&Confirmação" was pressed. True for "&Sim".
    virtual bool AskWithCare(char kind, std::string_view text, bool highlight, int top, int left,
                             bool doubleCheck) = 0;
};

// nullptr restores the silent default. The port must outlive its use.
void SetMessagePort(MessagePort* port);
MessagePort& CurrentMessagePort();

// Installs a port for a scope and puts the previous one back.
class ScopedMessagePort {
  public:
    explicit ScopedMessagePort(MessagePort& port);
    ~ScopedMessagePort();
    ScopedMessagePort(const ScopedMessagePort&) = delete;
    ScopedMessagePort& operator=(const ScopedMessagePort&) = delete;

  private:
    MessagePort* previous_;
};

// What "shown as an error / information / a warning", "asked" and "asked
// with care" mean, on the current port, centred.
void ShowError(std::string_view text, bool highlight = false);
void ShowInformation(std::string_view text, bool highlight = false);
void ShowWarning(std::string_view text, bool highlight = false);
bool AskConfirmation(std::string_view text, bool highlight = false);
bool AskWithCare(char kind, std::string_view text, bool doubleCheck, bool highlight = false);

// The dialog's title and picture for a kind letter.
std::string MessageKindTitle(char kind);
std::string MessageKindPicture(char kind);
// The colour environment of the dialog's picture and panels: 3, or 4 (alert)
// for a highlighted message that is not good news; information is never
// painted as an alarm.
int MessageEnvironment(char kind, bool highlight);

}  // namespace kovra

#pragma once
// tKovraObjVisualPanelPrincipal: one message of a page as a row: the status
// column (the unread banner or the clock) and the speech box with the
// author, the date and position, the quote of the answered message, the
// leading emoji, the attachments, the file link, the text, the trailing
// emoji and the options bar (reply, readers). Own messages sit at the right,
// the others at the left. Widgets by object name: "author", "date", "quote",
// "leadingEmoji", "attachments", "fileLink", "text", "trailingEmoji",
// "reply", "readers", "status".

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "messaging/ui/part_stack.h"
#include "uikit/qv_panel.h"

class QLabel;
class QToolButton;
class QTreeWidget;

namespace kovra {

class TCD;
class tBlocoRegKovraMensagemIndividual;
class tBlocoRegKovraUsuarios;
class tBlocoRegKovraVisualizacaoMensagens;
class tKovraMensagemIndividual;

// What every row of a page shares.
struct MessagePage {
    TCD* Client = nullptr;
    tBlocoRegKovraMensagemIndividual* Messages = nullptr;
    tBlocoRegKovraVisualizacaoMensagens* Readings = nullptr;
    tBlocoRegKovraUsuarios* Users = nullptr;
    std::string Viewer;  // the logged-in user's key
    bool Archived = false;
    bool NoNew = false;
    bool SharedReadings = false;
    bool Interactive = true;
    std::function<void(int32_t number)> Reply;
    std::function<void(int32_t number)> GoTo;
    std::function<void(int32_t index)> OpenFileLink;
};

class tKovraObjVisualPanelPrincipal : public tQvPanel {
    Q_OBJECT
  public:
    tKovraObjVisualPanelPrincipal(const MessagePage& page, int32_t index, QWidget* parent);

    int32_t Index() const { return index_; }
    int32_t Number() const { return number_; }
    bool Own() const { return own_; }
    // Places the status column (width l) and the box (width m) on a row of
    // that width; answers the row's height. The parts are measured again
    // only when m changed.
    int Fit(int l, int m, int width);
    // The next Fit measures every part again (the font or style changed).
    void ForgetMeasures();
    // The status picture and the readers button, after the readings changed.
    void RefreshStatus();
    void Highlight(bool on);
    bool Highlighted() const { return highlighted_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build(const tKovraMensagemIndividual& message);
    void AddQuote(QWidget* box, const tKovraMensagemIndividual& message);
    void AddAttachments(QWidget* box, const tKovraMensagemIndividual& message);
    void AddOptions(QWidget* box);
    void DownloadAttachment(int row);
    std::string ReadersText();
    void MakeTextSelectable();

    const MessagePage& page_;
    int32_t index_;
    int32_t number_ = 0;
    bool own_ = false;
    bool highlighted_ = false;
    QLabel* statusPicture_ = nullptr;
    tQvPanel* box_ = nullptr;
    QToolButton* readers_ = nullptr;
    QLabel* memo_ = nullptr;
    PartStack parts_;
    int fittedM_ = -1;
    int boxHeight_ = 0;
};

// The leading and trailing emojis: a 44-pixel area with the 32 by 32 picture
// (22 and 16 in a quote); an empty area for a number without a picture.
// The quote of an answered message (null when it is not in the block).
tQvPanel* NewQuoteBox(const MessagePage& page, int32_t replyTo, QWidget* parent);
QLabel* NewEmojiLabel(int32_t number, bool small, const char* name, QWidget* parent);

}  // namespace kovra

#pragma once

// TFrameMensagensHTTP: the notices area of the main window, filling its
// parent: a borderless scroll box, smooth vertical scrolling, a font 17
// pixels high, one panel per notice added at the top (the kind's picture in
// a 36-pixel column; date, time and text in a read-only word-wrapped area
// without scroll bars, at least 34 pixels high).
//
// StartKovraNotices runs the notices thread; its block arrives through the
// event loop and is shown here. Destroying the frame stops the thread first,
// so a late answer is never shown on a frame that is gone.
//
// Pictures come from a picture source (name, size, tint); until the kit's
// pictures are plugged in, the column stays empty.

#include <QColor>
#include <QPixmap>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "notices/bloco_mens_http.h"
#include "notices/notices_thread.h"

class QVBoxLayout;

namespace kovra {

class TFrameMensagensHTTP : public QScrollArea {
    Q_OBJECT

  public:
    using PictureSource =
        std::function<QPixmap(std::string_view name, int size, const QColor& tint)>;

    explicit TFrameMensagensHTTP(QWidget* parent = nullptr);
    ~TFrameMensagensHTTP() override;

    // The main window's call at start (see notices_thread.h).
    void StartKovraNotices(std::string ownDate, const std::vector<std::string>& arguments,
                           const WebSiteSettings& site);
    void StartNotices(int32_t program, std::string ownDate, bool versionCheckOnly,
                      const WebSiteSettings& site);
    // True when no thread runs (none started, or it has ended).
    bool NoticesIdle() const;

    void ShowNotices(const tBlocoMensHTTP& notices);
    int NoticeCount() const;

    // The current colour pattern: the box's background, the panels' text and
    // the pictures' tint.
    void ApplyColours(const QColor& background, const QColor& text, const QColor& tint);
    void SetPictureSource(PictureSource source) { pictures_ = std::move(source); }

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    tMensagensHTTPThread::Deliver Receiver();

    QWidget* content_ = nullptr;
    QVBoxLayout* panels_ = nullptr;
    PictureSource pictures_;
    QColor text_;
    QColor tint_;
    std::unique_ptr<tMensagensHTTPThread> thread_;
};

}  // namespace kovra

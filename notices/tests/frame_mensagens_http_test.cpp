// The notices frame offscreen, fed by the real notices thread from a site on
// loopback: the notice shown for an older own date, none for an equal date or
// with the switch, and a frame closed before the site answers.
#include "notices/ui/frame_mensagens_http.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include "foundation/date_time.h"
#include "http/testing/local_http_server.h"
#include "uikit/qt_text.h"

namespace kovra {
namespace {

using testing_support::LocalHttpServer;

// Serves a page that publishes 20/12/2026, so each test chooses an own date on one side of it or
// equal to it. Only the site address is set; the name and marker stay at their defaults.
class FrameMensagensHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Serve("/qv/index.htm",
                      "<TABLE>\r\n<TD ID=\"KOVRAATUALIZACAO\">20/12/2026</TD>\r\n</TABLE>");
        site_.SiteAddress = server_.Url("/qv");
    }
    // Lets the thread finish and its block reach the frame.
    static void WaitIdle(TFrameMensagensHTTP& frame) {
        // Waits at most 2000 times 10 ms, about 20 seconds. QTest::qWait keeps the event loop
        // running, without which a block posted to this thread would not reach the frame.
        for (int i = 0; i < 2000 && !frame.NoticesIdle(); ++i)
            QTest::qWait(10);
        QTest::qWait(20);
    }

    LocalHttpServer server_;
    WebSiteSettings site_;
};

TEST_F(FrameMensagensHttpTest, ANewerVersionIsShownWithDateTimeAndText) {
    TFrameMensagensHTTP frame;
    frame.resize(400, 300);
    std::vector<std::string> asked;
    // Replaces the real pictures with a plain one and records each name asked for, so the test can
    // check that one notice asks for exactly one picture.
    frame.SetPictureSource([&](std::string_view name, int size, const QColor&) {
        asked.emplace_back(name);
        QPixmap picture(size, size);
        picture.fill(Qt::blue);
        return picture;
    });
    frame.show();
    // The own date is one day older than the published one, the smallest difference that gives a
    // notice.
    frame.StartKovraNotices("19/12/2026", {"-OPEN"}, site_);
    WaitIdle(frame);
    ASSERT_EQ(frame.NoticeCount(), 1);
    const auto* text = frame.findChild<QTextEdit*>("noticeText");
    ASSERT_NE(text, nullptr);
    const QString shown = text->toPlainText();
    EXPECT_TRUE(shown.startsWith(ToQString(TodayText() + "   "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(
        ToQString("\n\nEncontra-se dispon\xEDvel NOVA VERS\xC3O (20/12/2026) do programa KOVRA")))
        << shown.toStdString();
    EXPECT_EQ(asked, std::vector<std::string>{"BLUE_QVPLUS"});
    const auto* notice = frame.findChild<QFrame*>("notice");
    EXPECT_GE(notice->height(), 34);
    EXPECT_EQ(frame.findChild<QLabel*>()->width(), 36);
}

TEST_F(FrameMensagensHttpTest, AnEqualDateShowsNothingAndTheSwitchAsksNothing) {
    TFrameMensagensHTTP equal;
    equal.show();
    equal.StartKovraNotices("20/12/2026", {"-OPEN"}, site_);
    WaitIdle(equal);
    EXPECT_EQ(equal.NoticeCount(), 0);
    // An equal date is known only after reading the page, so one request is expected here. The
    // count must still be 1 after the second frame, whose switch prevents any request.
    EXPECT_EQ(server_.RequestCount("/qv/index.htm"), 1);

    TFrameMensagensHTTP switchedOff;
    switchedOff.show();
    switchedOff.StartKovraNotices("19/12/2026", {"-OPEN", "-NAOMOSTRARMENSAGENSHTTP"}, site_);
    WaitIdle(switchedOff);
    EXPECT_EQ(switchedOff.NoticeCount(), 0);
    EXPECT_EQ(server_.RequestCount("/qv/index.htm"), 1);
}

// Has no expectation of its own: it passes when destroying the frame during a pending request
// neither crashes nor hangs.
TEST_F(FrameMensagensHttpTest, AFrameClosedBeforeTheSiteAnswersGoesQuietly) {
    server_.ServeStalled("/qv/index.htm");
    {
        auto frame = std::make_unique<TFrameMensagensHTTP>();
        frame->show();
        frame->StartKovraNotices("19/12/2026", {}, site_);
        // Waits until the request has arrived, so that the frame is destroyed while the thread is
        // inside it and not before it has begun.
        while (server_.RequestCount("/qv/index.htm") == 0)
            QTest::qWait(5);
    }
    // Runs the event loop a little longer, so that anything still posted for the destroyed frame
    // would show up within the test.
    QTest::qWait(20);
}

// Feeds the frame directly, without thread or server. The 404 characters cannot fit on one line of
// a 300-pixel frame, and six such notices are taller than its 120 pixels, which gives the scroll
// bar a range.
TEST_F(FrameMensagensHttpTest, LongNoticesWrapAndTheWheelMovesOneStepPerNotch) {
    TFrameMensagensHTTP frame;
    frame.resize(300, 120);
    frame.show();
    tBlocoMensHTTP notices;
    for (int i = 0; i < 6; ++i)
        notices.InsertNotice(0, "01/12/2026", "", 1, std::string(400, 'a') + " fim");
    frame.ShowNotices(notices);
    QTest::qWait(20);
    ASSERT_EQ(frame.NoticeCount(), 6);
    EXPECT_GT(frame.findChild<QFrame*>("notice")->height(), 34);
    // With an empty time the date is followed directly by the blank line: 10 characters and two
    // line breaks make the 12 compared.
    EXPECT_EQ(frame.findChild<QTextEdit*>("noticeText")->toPlainText().left(12), "01/12/2026\n\n");
    QScrollBar* bar = frame.verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->singleStep());
    // An angle delta of -120 is one notch downwards, and must move the bar from 0 by exactly one
    // single step.
    QWheelEvent wheel(QPointF(10, 10), frame.mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(frame.viewport(), &wheel);
    EXPECT_EQ(bar->value(), bar->singleStep());
}

}  // namespace
}  // namespace kovra

// The web notices without a window: the block, the version rule, and the
// thread against a maker's site on loopback (answering, silent, switched off).
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "foundation/date_time.h"
#include "http/curl_http_client.h"
#include "http/testing/local_http_server.h"
#include "notices/build_date.h"
#include "notices/ids_mens_http.h"
#include "notices/notices_thread.h"
#include "notices/version_check.h"

namespace kovra {
namespace {

using testing_support::LocalHttpServer;

// Another program's marker comes first, with a later date. A check that took the first date on the
// page would read 2031 and give a notice even for an own date of 21/12/2026.
const char* const kPage =
    "<HTML>\r\n<TD ID=\"TARVOATUALIZACAO\">01/01/2031</TD>\r\n"
    "<TD ID=\"KOVRAATUALIZACAO\">20/12/2026</TD>\r\n</HTML>\r\n";

// The second notice also goes in at 0 and pushes the first to 1. Its 1000 characters are more than
// a counted field can hold, which shows that the text is kept apart from those fields.
TEST(tBlocoMensHTTP, NoticesKeepTheirFieldsAndInsertAtTheTop) {
    tBlocoMensHTTP block;
    block.InsertNotice(0, "01/12/2026", "09:15", 1, "primeiro\r\nlinha 2", "http://video");
    block.InsertNotice(0, "02/12/2026", "", 3, std::string(1000, 'x'));
    ASSERT_EQ(block.Count(), 2);
    EXPECT_EQ(block.DateOf(0), "02/12/2026");
    EXPECT_EQ(block.TextOf(0), std::string(1000, 'x'));
    EXPECT_EQ(block.KindOf(1), 1);
    EXPECT_EQ(block.TimeOf(1), "09:15");
    EXPECT_EQ(block.TextOf(1), "primeiro\r\nlinha 2");
    EXPECT_EQ(block.LinkOf(1), "http://video");
    block.Delete(0);  // the text goes with the record (the sanitizer checks)
    EXPECT_EQ(block.TextOf(0), "primeiro\r\nlinha 2");
}

TEST(NewVersionText, OnlyANewerPublishedDateGivesANotice) {
    // The program's name is expected in capitals, the accented letter included. The literal is
    // split after \xC1 because the B that follows is a hexadecimal digit and would be read as part
    // of the escape.
    const std::string notice =
        "Encontra-se dispon\xEDvel NOVA VERS\xC3O (20/12/2026) do programa KOVRA CONT\xC1"
        "BIL";
    // The dates are chosen so that comparing them as written would fail. As text "20/11/2027" is
    // below "20/12/2026" though it is a year later, and "21/01/2026" is above it though it is
    // older. The last two rows cover a lower-case tag and an empty page, which give no notice.
    struct Case {
        std::string page;
        std::string ownDate;
        bool expected;
    } cases[] = {
        {kPage, "19/12/2026", true},
        {kPage, "20/11/2027", false},  // compared year first, not as written
        {kPage, "21/01/2026", true},
        {kPage, "20/12/2026", false},
        {kPage, "21/12/2026", false},
        {"<td id=\"KOVRAATUALIZACAO\">20/12/2026</td>", "19/12/2026", false},
        {"", "19/12/2026", false},
    };
    for (const Case& c : cases) {
        const auto text = NewVersionText(c.page, "KOVRAATUALIZACAO",
                                         "Kovra Cont\xE1"
                                         "bil",
                                         c.ownDate);
        EXPECT_EQ(text.has_value(), c.expected) << c.ownDate;
        if (text && c.expected) {
            EXPECT_EQ(*text, notice);
        }
    }
}

// Starts from a block that already holds a notice, to show that the new one is placed above it and
// the old one is kept.
TEST(CheckVersion, PutsTheNoticeOfKindThreeAtTheTop) {
    LocalHttpServer server;
    server.Serve("/qv/index.htm", kPage);
    CurlHttpClient http;
    tBlocoMensHTTP block;
    block.InsertNotice(0, "01/01/2026", "10:00", 0, "antigo");
    // The address ends in a slash here, while the thread tests give it without one; both must lead
    // to the same page.
    EXPECT_TRUE(
        CheckVersion(http, server.Url("/qv/"), "KOVRAATUALIZACAO", "Kovra", "19/12/2026", block));
    ASSERT_EQ(block.Count(), 2);
    EXPECT_EQ(block.KindOf(0), kNoticeNewVersion);
    EXPECT_EQ(block.DateOf(0), TodayText());
    // Five characters, as in "09:15": hours and minutes without seconds.
    EXPECT_EQ(block.TimeOf(0).size(), 5u);
    EXPECT_EQ(block.TextOf(1), "antigo");

    // A page that is not served and an empty address both answer false, and the count of 2 below
    // shows that neither touched the block.
    EXPECT_FALSE(
        CheckVersion(http, server.Url("/falta"), "KOVRAATUALIZACAO", "Kovra", "19/12/2026", block));
    EXPECT_FALSE(CheckVersion(http, "", "KOVRAATUALIZACAO", "Kovra", "19/12/2026", block));
    EXPECT_EQ(block.Count(), 2);
}

TEST(BuildDateText, IsADayFirstDate) {
    const std::string date = BuildDateText();
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(date[5], '/');
    // Turning the date year first and back must give the same text, which checks the order of its
    // parts beyond the two slashes.
    EXPECT_EQ(DayFirst(YearFirst(date)), date);
}

TEST(BuildDateText, TheButtonCaptionEndsWithTheSiteOrTheDate) {
    EXPECT_EQ(BuildButtonCaption("18/12/2026", "www.exemplo.com.br"),
              "Atualizado em 18/12/2026\nwww.exemplo.com.br");
    EXPECT_EQ(BuildButtonCaption("18/12/2026", ""), "Atualizado em 18/12/2026");
    // An address of spaces must not leave an empty second line on the button.
    EXPECT_EQ(BuildButtonCaption("18/12/2026", "  "), "Atualizado em 18/12/2026");
}

// The name and marker differ from those on the test page, so they can only come from the settings.
// Number 1 has no row and gives an empty marker.
TEST(tIDsMensHTTP, KovraIsProgramFourFromTheSettings) {
    WebSiteSettings site;
    site.KovraName = "Kovra Escrit\xF3rio";
    site.KovraMarker = "KVRATUALIZACAO";
    const tIDsMensHTTP programs(site);
    EXPECT_EQ(programs.DisplayNameOf(4), "Kovra Escrit\xF3rio");
    EXPECT_EQ(programs.MarkerOf(4), "KVRATUALIZACAO");
    EXPECT_EQ(programs.MarkerOf(1), "");
}

// Collects what the thread delivers.
struct Delivered {
    std::mutex mutex;
    std::condition_variable arrived;
    std::unique_ptr<tBlocoMensHTTP> block;
    // The callback runs on the notices thread, so it stores the block under the mutex and then
    // wakes the test. It captures this object, which must therefore outlive the thread's handle;
    // the test declares it first, so it is destroyed last.
    tMensagensHTTPThread::Deliver Receiver() {
        return [this](std::unique_ptr<tBlocoMensHTTP> notices) {
            std::lock_guard lock(mutex);
            block = std::move(notices);
            arrived.notify_all();
        };
    }
};

TEST(NoticesThread, DeliversTheBlockWithTheNoticeOrEmpty) {
    LocalHttpServer server;
    server.Serve("/qv/index.htm", kPage);
    WebSiteSettings site;
    site.SiteAddress = server.Url("/qv");
    // An equal date still delivers a block, an empty one, so the receiver can tell a finished
    // check from one that is still running.
    for (const auto& [ownDate, count] : {std::pair{"19/12/2026", 1}, std::pair{"20/12/2026", 0}}) {
        Delivered delivered;
        auto thread = StartKovraNotices(delivered.Receiver(), ownDate, {"-OPEN"}, site);
        ASSERT_NE(thread, nullptr);
        std::unique_lock lock(delivered.mutex);
        // The condition is tested before waiting too, so a block that arrived earlier is not
        // missed; 20 seconds is only the limit for a failure.
        ASSERT_TRUE(delivered.arrived.wait_for(lock, std::chrono::seconds(20),
                                               [&] { return delivered.block != nullptr; }));
        EXPECT_EQ(delivered.block->Count(), count) << ownDate;
    }
}

// The switch is written in mixed case, so this also shows that case is ignored. The null handle
// and the count of 0 show that no check was started.
TEST(NoticesThread, TheSwitchMakesNoRequest) {
    LocalHttpServer server;
    server.Serve("/qv/index.htm", kPage);
    WebSiteSettings site;
    site.SiteAddress = server.Url("/qv");
    Delivered delivered;
    EXPECT_EQ(StartKovraNotices(delivered.Receiver(), "19/12/2026",
                                {"-OPEN", "-naoMostrarMensagensHttp"}, site),
              nullptr);
    EXPECT_EQ(server.RequestCount("/qv/index.htm"), 0);
}

TEST(NoticesThread, StoppingBeforeTheSiteAnswersEndsWithoutDelivering) {
    LocalHttpServer server;
    server.ServeStalled("/qv/index.htm");
    WebSiteSettings site;
    site.SiteAddress = server.Url("/qv");
    bool called = false;
    auto thread = StartNotices([&](std::unique_ptr<tBlocoMensHTTP>) { called = true; }, 4,
                               "19/12/2026", true, site);
    // Stop has to meet a request under way, so the test first waits for the server to see it.
    while (server.RequestCount("/qv/index.htm") == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    thread->Stop();
    // The site never answers, so ending within Stop's default 3 seconds shows that the cancel flag
    // broke off the request.
    EXPECT_TRUE(thread->Finished());
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace kovra

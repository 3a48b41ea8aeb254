/*
 * Turns a fetched page into at most one notice about a newer program version. CheckVersion does
 * the request and the insertion, while NewVersionText decides from the page text alone, without
 * network or clock.
 */
#include "notices/version_check.h"

#include "foundation/date_time.h"
#include "foundation/text_rules.h"
#include "website/update_page.h"

namespace kovra {

namespace {

constexpr int64_t kMaxPageBytes = int64_t{4} << 20;

}  // namespace

std::optional<std::string> NewVersionText(std::string_view page, std::string_view marker,
                                          std::string_view displayName, std::string_view ownDate) {
    const std::optional<std::string> published = PublishedDate(page, marker);
    if (!published) return std::nullopt;
    const std::string publishedYearFirst = YearFirst(*published);
    // Year-first texts sort by date: 2023/01/31 is below 2024/03/05, whereas day-first 31/01/2023
    // would sort above 05/03/2024. Equal dates give no notice.
    if (!(YearFirst(ownDate) < publishedYearFirst)) return std::nullopt;
    // The escapes are single Latin-1 bytes, not UTF-8; each ends at the next letter because v and
    // O are not hexadecimal digits.
    return "Encontra-se dispon\xEDvel NOVA VERS\xC3O (" + DayFirst(publishedYearFirst) +
           ") do programa " + UpperText(displayName);
}

bool CheckVersion(HttpClient& http, std::string_view site, std::string_view marker,
                  std::string_view displayName, std::string_view ownDate, tBlocoMensHTTP& notices,
                  const std::atomic<bool>* cancel) {
    if (Trim(site).empty()) return false;
    const HttpReply reply = http.Get(PageAddress(Trim(site)), kMaxPageBytes, cancel);
    if (!reply.Ok) return false;
    const std::optional<std::string> text =
        NewVersionText(reply.Body, marker, displayName, ownDate);
    if (!text) return false;
    notices.InsertNotice(0, TodayText(), NowTimeText(false).substr(0, 5), kNoticeNewVersion, *text);
    return true;
}

}  // namespace kovra

#pragma once

// The version check of the web notices: the maker's page publishes, under a
// program's marker, the date of its latest version; when the program's own
// date is older, a notice "Nova Versão" is put at the top of the block.
// Failures (network, missing tag, a date not newer) give no notice and no
// message.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/http_client.h"
#include "notices/bloco_mens_http.h"

namespace kovra {

inline constexpr int16_t kNoticeNewVersion = 3;

// The notice's text when the page publishes a newer date than ownDate
// (dd/mm/yyyy); dates compare as texts in the form yyyy/mm/dd.
std::optional<std::string> NewVersionText(std::string_view page, std::string_view marker,
                                          std::string_view displayName, std::string_view ownDate);

// Fetches "<site>/index.htm" and, when a newer version is published, inserts
// the notice (today's date, the time hh:mm, kind 3) at the top of notices.
// Answers whether a notice was added. Nothing is requested without a site.
bool CheckVersion(HttpClient& http, std::string_view site, std::string_view marker,
                  std::string_view displayName, std::string_view ownDate, tBlocoMensHTTP& notices,
                  const std::atomic<bool>* cancel = nullptr);

}  // namespace kovra

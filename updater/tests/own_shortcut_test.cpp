// Renovel's own desktop shortcut: created once, then kept with a message.
#include "updater/own_shortcut.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/testing/recording_message_port.h"

namespace kovra::updater {
namespace {

// Calls CreateOwnShortcut twice on the same empty desktop folder: the first call makes the file,
// the second leaves it and says so.
TEST(CreateOwnShortcut, CreatesRenovelOnceAndKeepsTheExistingOne) {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/kovra-renovel-desktop-XXXXXX";
    const std::filesystem::path desktop = mkdtemp(pattern);
    RecordingMessagePort messages;
    ScopedMessagePort use(messages);
    EXPECT_TRUE(CreateOwnShortcut("/opt/kovra/Renovel", desktop.string()));
    EXPECT_TRUE(std::filesystem::exists(desktop / "Renovel.desktop"));
    EXPECT_FALSE(CreateOwnShortcut("/opt/kovra/Renovel", desktop.string()));
    const auto texts = messages.Texts();
    // The first call reports as well, which puts the refusal at index 1.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Ja existe o atalho \"Renovel\" na \xE1rea de trabalho");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desktop),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(desktop);
}

}  // namespace
}  // namespace kovra::updater

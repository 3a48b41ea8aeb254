// The update package as the release script makes it (zip and index.htm),
// published on a site on loopback and installed by Renovel's run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/testing/recording_message_port.h"
#include "updater/tests/update_site.h"

namespace kovra::updater {
namespace {

TEST(UpdatePackage, TheReleaseScriptsPackageInstallsThroughRenovel) {
    testing::UpdateSite site;
    const auto programs = site.Root() / "programas";
    const auto out = site.Root() / "publicado";
    std::filesystem::create_directories(programs);
    testing::WriteBytes(programs / "kovra", "#!/bin/sh\nexit 0\n");
    testing::WriteBytes(programs / "leiame.txt", "texto");
    chmod((programs / "kovra").c_str(), 0755);
    const std::string command = std::string(KOVRA_MAKE_UPDATE_PACKAGE) + " " + programs.string() +
                                " " + out.string() + " f00d42 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::string page = testing::ReadBytes(out / "index.htm");
    site.Server().Serve("/qv/index.htm", page);
    site.Server().Serve("/qv/kovra_f00d42.exe", testing::ReadBytes(out / "kovra_f00d42.exe"));
    RecordingMessagePort messages;
    ScopedMessagePort useMessages(messages);
    tRenovel run(site.Environment(), site.FixedRun());
    run.PressFirstButton();
    ASSERT_EQ(run.Estado(), 3) << run.Messages().back();
    EXPECT_EQ(run.LastUpdateDate().size(), 19u);
    run.PressFirstButton();
    EXPECT_TRUE(run.Terminado());
    EXPECT_EQ(testing::ReadBytes(site.Install() / "kovra"), "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(access((site.Install() / "kovra").c_str(), X_OK), 0);
    EXPECT_EQ(testing::ReadBytes(site.Install() / "leiame.txt"), "texto");

    // The page's checksum is the package's: a changed package is refused (on
    // a workstation that did not install it yet).
    std::filesystem::remove(site.Install() / ".renovel-kovra");
    site.Server().Serve("/qv/kovra_f00d42.exe", testing::ReadBytes(out / "kovra_f00d42.exe") + "x");
    tRenovel tampered(site.Environment(), site.FixedRun());
    tampered.PressFirstButton();
    EXPECT_EQ(tampered.Estado(), 2);
}

}  // namespace
}  // namespace kovra::updater

// kovra-screenshots DIR: renders the windows offscreen into PNG files in DIR,
// named after the window (and the colour pattern where there is one), so
// people can look at them. A demo office's data server is started for the
// windows that show data, and stopped at the end. The per-user settings of
// the run (window geometry) live in a temporary folder.

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "foundation/form_properties.h"
#include "foundation/message_port.h"
#include "screenshots/demo_office.h"
#ifdef KOVRA_FILE_STORE_SHOTS
#include "screenshots/file_store_shots.h"
#endif
#include "screenshots/kit_window_shot.h"
#include "screenshots/kovra_window_shots.h"
#include "screenshots/section_window_shots.h"
#include "uikit/application.h"
#include "uikit/grid_pictures.h"
#include "uikit/grid_screenshot.h"
#include "uikit/kit_screenshots.h"
#include "uikit/pictures.h"

namespace {

// Messages shown while rendering go to stderr: nobody is there to answer.
class StderrMessagePort : public kovra::MessagePort {
  public:
    void Show(char kind, std::string_view text, bool, int, int) override { Print(kind, text); }
    bool Ask(char kind, std::string_view text, bool, int, int) override {
        Print(kind, text);
        return false;
    }
    bool AskWithCare(char kind, std::string_view text, bool, int, int, bool) override {
        Print(kind, text);
        return false;
    }

  private:
    static void Print(char kind, std::string_view text) {
        std::fprintf(stderr, "kovra-screenshots: %c: %.*s\n", kind, static_cast<int>(text.size()),
                     text.data());
    }
};

// Lists the files a kit's screenshot function wrote; false when it wrote none.
bool PrintWritten(const QStringList& files) {
    bool any = false;
    for (const QString& file : files) {
        if (file.isEmpty()) continue;
        std::printf("%s\n", qPrintable(file));
        any = true;
    }
    if (!any) std::fprintf(stderr, "kovra-screenshots: a window wrote no picture\n");
    return any;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovra-screenshots DIR\n");
        return 64;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir settings;
    setenv("KOVRA_CONFIG_DIR", settings.path().toLocal8Bit().constData(), 1);
    kovra::tQvApplication application(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "kovra-screenshots: %s cannot be made\n", argv[1]);
        return 1;
    }
    kovra::SetGradePictureSource(&kovra::PictureByName);
    StderrMessagePort messages;
    kovra::ScopedMessagePort useMessages(messages);
    kovra::tObjFormProperties geometry("Kovra");
    kovra::tObjFormProperties::SetGlobal(&geometry);

    bool ok = true;
    {
        kovra::screenshots::DemoOffice office;
        ok = kovra::screenshots::SaveKitWindowScreenshots(dir, office) && ok;
        ok = kovra::screenshots::SaveSectionWindowScreenshots(dir, office) && ok;
        ok = PrintWritten(kovra::SaveMessageDialogScreenshots(dir)) && ok;
        ok = PrintWritten(kovra::SavePatternDialogScreenshots(dir)) && ok;
        kovra::tBlocoDadosEmpresas* companies = office.Companies();
        ok = companies != nullptr && PrintWritten({kovra::SaveGridScreenshot(dir, *companies)}) &&
             ok;
        ok = PrintWritten(kovra::screenshots::SaveKovraWindowScreenshots(dir, office)) && ok;
#ifdef KOVRA_FILE_STORE_SHOTS
        ok = kovra::screenshots::SaveFileStoreScreenshots(dir, office) && ok;
#endif
    }
    kovra::tObjFormProperties::SetGlobal(nullptr);
    return ok ? 0 : 1;
}

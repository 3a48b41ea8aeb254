// kovra-screenshots DIR [SCALE]: renders the windows offscreen into PNG files
// in DIR, named after the window (and the colour pattern where there is one),
// so people can look at them. SCALE (1 by default, up to 4) is the screen's
// scale factor: the offscreen screen is 1920 x 1080 logical pixels at every
// scale, so each window keeps its logical size and its pictures have SCALE
// times the pixels. A demo office's data server is started for the
// windows that show data, and stopped at the end. The per-user settings of
// the run (window geometry) live in a temporary folder.

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/form_properties.h"
#include "foundation/message_port.h"
#include "screenshots/conversation_shots.h"
#include "screenshots/demo_office.h"
#ifdef KOVRA_FILE_STORE_SHOTS
#include "screenshots/file_store_shots.h"
#endif
#include "screenshots/kit_window_shot.h"
#include "screenshots/kovra_window_shots.h"
#include "screenshots/section_window_shots.h"
#include "uikit/accessible_names.h"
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

// The offscreen screen of the run: 1920 x 1080 logical pixels at the scale,
// described in a file of the settings folder. False when it cannot be written.
bool UseOffscreenScreen(const QString& folder, int scale) {
    const QString path = QDir(folder).filePath("offscreen-screen.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"kovra\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                   .arg(1920 * scale)
                   .arg(1080 * scale)
                   .toUtf8());
    file.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit().constData(), 1);
    setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    return true;
}

// Reads every window as it is drawn and keeps its nameless controls.
class NameReader : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && widget->isWindow()) {
            for (const QString& control : kovra::NamelessControls(*widget)) {
                if (seen_.contains(control)) continue;
                seen_.insert(control);
                nameless_ << control;
            }
        }
        return false;
    }
    const QStringList& Nameless() const { return nameless_; }

  private:
    QSet<QString> seen_;
    QStringList nameless_;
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
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1 || scale > 4) {
        std::fprintf(stderr, "usage: kovra-screenshots DIR [SCALE]\n");
        return 64;
    }
    QTemporaryDir settings;
    setenv("KOVRA_CONFIG_DIR", settings.path().toLocal8Bit().constData(), 1);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform) == "offscreen") {
        if (!UseOffscreenScreen(settings.path(), scale)) {
            std::fprintf(stderr, "kovra-screenshots: the offscreen screen cannot be set up\n");
            return 1;
        }
    } else if (scale != 1) {
        setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    }
    kovra::tQvApplication application(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "kovra-screenshots: %s cannot be made\n", argv[1]);
        return 1;
    }
    NameReader names;
    application.installEventFilter(&names);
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
        ok = kovra::screenshots::SaveConversationScreenshots(dir, office) && ok;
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
    application.removeEventFilter(&names);
    for (const QString& control : names.Nameless())
        std::fprintf(stderr, "kovra-screenshots: controle sem nome: %s\n", qPrintable(control));
    if (!ok) return 1;
    return names.Nameless().isEmpty() ? 0 : 2;
}

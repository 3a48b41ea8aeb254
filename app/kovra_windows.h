#pragma once
// KovraWindows: joins the main window's menu to the windows of the sections
// and of the file store, and owns what those windows share while the program
// runs (the section windows' context, the desktop notices, the transfer
// progress windows).
//
// Thread rules: the UI thread; create it after the main window, destroy it
// before.

#include "messaging/ui/desktop_notifier.h"
#include "messaging/ui/section_window_context.h"

namespace kovra {

class KovraProgram;
class TMainForm;

class KovraWindows {
  public:
    KovraWindows(TMainForm& form, KovraProgram& program);
    ~KovraWindows();
    KovraWindows(const KovraWindows&) = delete;
    KovraWindows& operator=(const KovraWindows&) = delete;

  private:
    void OpenSection(TMainForm& form, int kind);
    void OpenLibrary(TMainForm& form);

    TMainForm& form_;
    KovraProgram& program_;
    FreedesktopNotifier notifier_;
    SectionWindowContext sections_;
    int shownKind_ = -1;  // the kind of the section window shown, -1: none
};

}  // namespace kovra

#pragma once
// SectionsRefresh: the refresh of the active sections window, run on every
// timer tick and on every refresh a list asks for. The managers are
// refreshed in section order; a refresh asked while one runs (from an event
// handled during a request's wait) or once the program is ending does
// nothing. The window stops its timer for the run and starts it again after.
//
// Thread rules: UI thread.

#include <functional>
#include <vector>

namespace kovra {

class SectionManager;

class SectionsRefresh {
  public:
    void Add(SectionManager& manager) { managers_.push_back(&manager); }
    void SetEnding() { ending_ = true; }
    bool Running() const { return running_; }

    // Answers whether the refresh ran; OnStopTimer and OnStartTimer bracket
    // a run that happens, exceptions included.
    bool Run();

    std::function<void()> OnStopTimer;
    std::function<void()> OnStartTimer;
    // The open conversation of a list fetches its new messages (before the
    // list's own events).
    std::function<void(SectionManager&)> OnRefreshOpenConversation;

  private:
    std::vector<SectionManager*> managers_;
    bool running_ = false;
    bool ending_ = false;
};

}  // namespace kovra

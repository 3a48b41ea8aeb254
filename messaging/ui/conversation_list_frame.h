#pragma once
// tBlocoRegKovraConversaFrame: one section's conversation list on screen.
// The toolbar (shown and enabled by the list's rules), the filter buttons
// and the list grid over the section manager's view. The manager (core)
// decides; this frame binds widgets to it and runs the toolbar's actions.
//
// Widgets by object name: "include", "delete", "changeSubject", "archive",
// "messages", "search", "personal", "fiscal", "accounting",
// "currentCompany", "unread", and the grid "conversations".
//
// Thread rules: UI thread. After any call into the core the frame finds its
// rows again by key.

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "messaging/kovra_conversa.h"

class QAbstractButton;
class QPushButton;
class QToolButton;

namespace kovra {

class SectionManager;
class TGradeVT;
class tBlocoRegKovraAssunto;
struct ConversationToolbar;
struct SectionWindowContext;

class tBlocoRegKovraConversaFrame : public QWidget {
    Q_OBJECT

  public:
    // subjects: the subject table of the active window (null in an archive).
    tBlocoRegKovraConversaFrame(SectionManager& manager, SectionWindowContext& context,
                                tBlocoRegKovraAssunto* subjects, QWidget* parent = nullptr);
    ~tBlocoRegKovraConversaFrame() override;

    SectionManager& Manager() const { return manager_; }
    TGradeVT* Grid() const { return grid_; }

    // The view was rebuilt: the grid redraws and selects the remembered row.
    void ViewRebuilt();
    // The selected row, by key.
    void SelectKey(const std::string& key);

    // Toolbar actions.
    void OpenSelected();
    void NewConversation();
    void ChangeSubject();
    void DeleteSelected();
    void ArchiveSelected();
    void Search();

    // Set by the window: a refresh of the sections.
    std::function<void()> OnRefreshRequested;
    // Whether a click on the rows is under way (a button held, or a second
    // click of a double click may still come): the refresh waits for it.
    bool Clicking() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildToolbar();
    void BuildGrid();
    QPushButton* AddButton(const char* name, const char* caption, const char* picture);
    QToolButton* AddFilter(const char* name, const char* caption, const char* picture);
    void ApplyToolbar();
    void ApplyFilters();
    void CurrentRowChanged();
    void UpdateUnreadHeader();
    void RequestRefresh();
    bool Selected(tRegKovraConversa& row) const;

    SectionManager& manager_;
    SectionWindowContext& context_;
    tBlocoRegKovraAssunto* subjects_;
    QWidget* toolbar_ = nullptr;
    QPushButton* include_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* changeSubject_ = nullptr;
    QPushButton* archive_ = nullptr;
    QPushButton* messages_ = nullptr;
    QPushButton* search_ = nullptr;
    QToolButton* personal_ = nullptr;
    QToolButton* fiscal_ = nullptr;
    QToolButton* accounting_ = nullptr;
    QToolButton* currentCompany_ = nullptr;
    QToolButton* unread_ = nullptr;
    TGradeVT* grid_ = nullptr;
    bool syncing_ = false;
    // Since the last press of a mouse button on the rows.
    QElapsedTimer pressed_;
};

}  // namespace kovra

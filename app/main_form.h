#pragma once
// TMainForm: Kovra's main window. It owns the connection to the data server
// (connects when first shown, checks the server when it is accepted, creates
// the office tables' handles and then opens the login), shows who is logged
// in for which company, offers the menu both as a menu bar and as a column of
// buttons, and hosts one section window at a time in its client area.
//
// Section windows come from outside: the menu's "Comunicações Ativas" and
// the three archives pass the gate and then call OpenSection (empty: nothing
// happens); whoever opens a window hands it to ShowSectionWindow.
//
// Thread rules: the UI thread.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "app/menu_column.h"

class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kovra {

class KovraProgram;
class TFrameMensagensHTTP;
class tQvPanel;

class TMainForm : public QWidget {
    Q_OBJECT

  public:
    // What the menu asks for: the active sections, or the archive of one
    // section (1 "Mensagens", 2 "Notificações Recebidas", 3 "Anúncios").
    enum SectionKind {
        kActiveSections = 0,
        kMessagesArchive = 1,
        kNotificationsArchive = 2,
        kAnnouncementsArchive = 3
    };

    explicit TMainForm(KovraProgram& program, QWidget* parent = nullptr);
    ~TMainForm() override;

    KovraProgram& Program() { return program_; }

    // The replaceable hook of the section menu actions.
    std::function<void(TMainForm&, int sectionKind)> OpenSection;
    // The hook of "Biblioteca de Arquivos" (the current company's library).
    std::function<void(TMainForm&)> OpenLibrary;

    // Takes the window, closes the current one first, fills the client area
    // with it and disables the main panel and the header buttons until it is
    // destroyed ("Voltar" closes it).
    void ShowSectionWindow(QWidget* window);
    QWidget* CurrentSectionWindow() const { return section_; }

    // The gate of every action: connected, handles created, and (when
    // needsUser) a user logged in; otherwise its message and false.
    bool Gate(bool needsUser);
    bool HandlesAllocated() const { return handles_; }

    // The actions (buttons, keys and menu). One login runs at a time: asked
    // again while one runs (a key, a new connection), nothing more opens.
    // Before it starts, every window of the user logged in is closed.
    void Login();
    void SelectCompany();
    void ConnectionButton();
    void ConnectionProperties();
    void Back();
    void CreateShortcut();
    void ChooseColours();

    // Header refresh (after creation, login, company selection, logout).
    void RefreshHeader();
    // Rebuilds the connection panel's button and status text.
    void RebuildConnectionPanel();
    // The text of the connection panel's status area.
    QString StatusText() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenu();
    void BuildTopBar();
    void BuildMainPanel();
    void BuildConnectionPanel(QWidget* parent);
    void ApplyColours();
    void StartupChecks();
    void PostConnectionLogin();
    void Deactivating();
    void SectionAction(int kind);
    void LibraryAction();
    void SectionDestroyed();
    // Closes the section window and every dialog over the windows; false
    // while dialogs are still returning from their own loops.
    bool CloseUserWindows();
    // Runs Login once the client and the windows are free for it.
    void LoginWhenFree(int triesLeft);
    void SetMainPanelEnabled(bool enabled);

    KovraProgram& program_;
    bool handles_ = false;
    bool shownOnce_ = false;
    bool loginRunning_ = false;
    // The connection whose own login was asked for (the login opens by itself
    // once per connection).
    uint64_t loginConnection_ = 0;
    tKovraMenuItem menu_;
    QMenuBar* menuBar_ = nullptr;
    QAction* coloursAction_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* login_ = nullptr;
    QLabel* userCaption_ = nullptr;
    QToolButton* company_ = nullptr;
    QLabel* companyCaption_ = nullptr;
    QLabel* emblem_ = nullptr;
    QWidget* clientArea_ = nullptr;
    tQvPanel* mainPanel_ = nullptr;
    QLabel* title_ = nullptr;
    TMenuButtonColumn* column_ = nullptr;
    TFrameMensagensHTTP* notices_ = nullptr;
    QPushButton* build_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* properties_ = nullptr;
    QPlainTextEdit* status_ = nullptr;
    QPointer<QWidget> section_;
    // The F8 or F9 press being acted on (compared, never read).
    const QEvent* keySeen_ = nullptr;
};

// The build's date and time, as the connection panel writes them.
std::string BuildDateTimeText();

}  // namespace kovra

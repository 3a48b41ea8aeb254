#pragma once
// TKovraSecaoConversasForm: the active sections window ("Mensagens em
// Aberto"). Three section buttons over a panel stack (progress, one panel per
// section, error); on its first showing it loads the auxiliary tables and the
// three sections, then refreshes them every second while it is open.
//
// Widgets by object name: "sectionButton0".."sectionButton2", "panels",
// "progressPanel", "sectionPanel0".."sectionPanel2", "errorPanel".

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filestore/qd_arquivos_diversos_idf.h"
#include "messaging/kovra_assunto.h"
#include "messaging/message_notice.h"
#include "messaging/sections_refresh.h"

class QStackedWidget;
class QToolButton;

namespace kovra {

class ProgressPanel;
class SectionManager;
class TFrameAvisosDiversos;
class tBlocoRegKovraConversaFrame;
struct SectionWindowContext;
struct tKovraSecaoConversas;

class TKovraSecaoConversasForm : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSectionCount = 3;
    static constexpr int kRefreshMs = 1000;

    explicit TKovraSecaoConversasForm(SectionWindowContext& context, QWidget* parent = nullptr);
    ~TKovraSecaoConversasForm() override;

    // The first load (A); runs once, on the first showing.
    void Load();
    // The load has ended (with or without an error text).
    bool Loaded() const { return loaded_; }
    const std::string& ErrorText() const { return error_; }
    // One refresh (D), as a timer tick runs it.
    bool RefreshNow();
    void ShowSection(int index);
    // Brings the window forward with the notice's conversation selected.
    void ShowNotice(const MessageNotice& notice);
    int ShownSection() const;

    SectionManager* Manager(int index) const;
    tBlocoRegKovraConversaFrame* ListFrame(int index) const;
    ProgressPanel* Progress() const { return progress_; }
    QTimer& Timer() { return timer_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool LoadTables();
    bool OpenSections();
    void StartSections();
    void Finish();
    void UnreadChanged(int index, int32_t total);
    void BadgeChanged(int32_t total);
    void NotifyPosted();
    void NoticeClicked(const MessageNotice& notice);

    SectionWindowContext& context_;
    tBlocoRegKovraAssunto subjects_;
    tBlocoRegQdArquivosDiversosIdf identifiers_;
    std::array<tKovraSecaoConversas*, kSectionCount> sections_{};
    std::array<std::unique_ptr<SectionManager>, kSectionCount> managers_;
    std::array<QToolButton*, kSectionCount> buttons_{};
    std::array<QPointer<tBlocoRegKovraConversaFrame>, kSectionCount> frames_;
    std::array<QWidget*, kSectionCount> sectionPanels_{};
    QStackedWidget* panels_ = nullptr;
    ProgressPanel* progress_ = nullptr;
    TFrameAvisosDiversos* warning_ = nullptr;
    QTimer timer_;
    SectionsRefresh refresh_;
    std::vector<std::pair<int, tRegKovraConversa>> posted_;
    std::string error_;
    int32_t badge_ = -1;
    bool started_ = false;
    bool loading_ = false;
    bool loaded_ = false;
    std::array<bool, kSectionCount> opened_{};
    bool usersOpen_ = false;
};

}  // namespace kovra

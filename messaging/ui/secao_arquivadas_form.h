#pragma once
// TKovraSecaoConversasArquivadasForm: the archived window of one section
// ("Comunica\xE7\xF5es Arquivadas"). A title line (folder picture, the
// section's picture, the section caption + "  ( Registros Arquivados )") over
// a panel stack (progress, the archive's list, error). No refresh.
//
// Widgets by object name: "title", "panels", "progressPanel", "listPanel",
// "errorPanel".

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "filestore/qd_arquivos_diversos_idf.h"

class QLabel;
class QStackedWidget;

namespace kovra {

class ProgressPanel;
class SectionManager;
class TFrameAvisosDiversos;
class tBlocoRegKovraConversaFrame;
struct SectionWindowContext;
struct tKovraSecaoConversas;

class TKovraSecaoConversasArquivadasForm : public QWidget {
    Q_OBJECT

  public:
    TKovraSecaoConversasArquivadasForm(SectionWindowContext& context, int section,
                                       QWidget* parent = nullptr);
    ~TKovraSecaoConversasArquivadasForm() override;

    void Load();
    // The load has ended (with or without an error text).
    bool Loaded() const { return loaded_; }
    const std::string& ErrorText() const { return error_; }
    SectionManager* Manager() const { return manager_.get(); }
    tBlocoRegKovraConversaFrame* ListFrame() const { return frame_.data(); }
    ProgressPanel* Progress() const { return progress_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool LoadTables();

    SectionWindowContext& context_;
    tKovraSecaoConversas* section_ = nullptr;
    tBlocoRegQdArquivosDiversosIdf identifiers_;
    std::unique_ptr<SectionManager> manager_;
    QPointer<tBlocoRegKovraConversaFrame> frame_;
    QLabel* title_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    ProgressPanel* progress_ = nullptr;
    QWidget* listPanel_ = nullptr;
    TFrameAvisosDiversos* warning_ = nullptr;
    std::string error_;
    bool started_ = false;
    bool loading_ = false;
    bool loaded_ = false;
    bool opened_ = false;
    bool usersOpen_ = false;
};

}  // namespace kovra

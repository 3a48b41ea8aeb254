#pragma once
// The wide search of a section's list: the search window "Procura" (the
// text, then a progress bar and a result label while the listed
// conversations are searched; "&Cancelar" stops the search after the
// conversation being searched) and the results window "Resultado da
// Procura" (the matching messages, each shown with the fields where the
// text was found; "&Ir" picks one).
//
// Widgets by object name: "searchText", "ok", "cancel", "progressBar",
// "result" (Procura); "found", "details", "go", "cancel" (results).

#include <QDialog>
#include <cstdint>
#include <string>

#include "messaging/kovra_pesquisa.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace kovra {

class ProgressPanel;
class SectionManager;
class TGradeVT;
struct SectionWindowContext;

struct WideSearchChoice {
    std::string Key;  // the conversation's key, empty for none
    int32_t Message = 0;
};

class TKovraProcuraForm : public QDialog {
    Q_OBJECT

  public:
    // conversations: the rows listed, copied into the search when it starts.
    TKovraProcuraForm(tBlocoRegKovraMensagensEncontradas& found,
                      const tBlocoRegKovraConversa& conversations, QWidget* parent = nullptr);
    ~TKovraProcuraForm() override;

    bool Searching() const { return searching_; }
    void accept() override;
    void reject() override;

    // The text searched last by any wide search since the program started.
    static std::string& LastText();

  private:
    void Search(const std::string& text);

    tBlocoRegKovraMensagensEncontradas& found_;
    const tBlocoRegKovraConversa& conversations_;
    QLineEdit* text_;
    QPushButton* ok_;
    QProgressBar* bar_;
    QLabel* result_;
    class BarIndicator;
    std::unique_ptr<BarIndicator> indicator_;
    bool searching_ = false;
};

class TKovraResultadoProcuraForm : public QDialog {
    Q_OBJECT

  public:
    explicit TKovraResultadoProcuraForm(tBlocoRegKovraMensagensEncontradas& found,
                                        QWidget* parent = nullptr);

    TGradeVT* Grid() const { return grid_; }
    // The entry of the focused row, or none.
    const tRegKovraMensagemEncontrada* Selected() const;
    QString DetailsText() const;

  private:
    void ShowSelected();

    tBlocoRegKovraMensagensEncontradas& found_;
    TGradeVT* grid_;
    QTextBrowser* details_;
};

// Runs both windows over the list's rows; answers the chosen message.
WideSearchChoice RunWideSearch(SectionManager& manager, SectionWindowContext& context,
                               QWidget* parent);

}  // namespace kovra

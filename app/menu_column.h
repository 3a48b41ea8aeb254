#pragma once
// The main window's menu as a column of large buttons, one level at a time:
// an item with a submenu shows that submenu in the column, any other runs its
// action. The title line shows the path of the level, captions joined by
// " / " without their ampersands. The mouse wheel scrolls 10 pixels a notch.
//
// Thread rules: the UI thread.

#include <QScrollArea>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kovra {

struct tKovraMenuItem {
    QString Caption;  // with its accelerator ampersand
    std::string Picture;
    std::function<void()> Action;
    std::vector<tKovraMenuItem> Children;
    bool Separator = false;
    bool Enabled = true;
};

// "Menu", then " / " and each caption of the path, ampersands removed.
QString MenuTitlePath(const std::vector<const tKovraMenuItem*>& path);

class TMenuButtonColumn : public QScrollArea {
    Q_OBJECT

  public:
    static constexpr int kWheelStep = 10;
    static constexpr int kButtonHeight = 45;

    // root: the item "Menu"; title: the label that shows the path.
    TMenuButtonColumn(const tKovraMenuItem& root, QLabel* title, QWidget* parent = nullptr);

    // Shows the children of item (path from "Menu" down); the level above
    // "Menu" (empty path) holds the one button "Menu".
    void ShowLevel(std::vector<const tKovraMenuItem*> path);
    // Up one level; false above the top.
    bool Up();
    const std::vector<const tKovraMenuItem*>& Path() const { return path_; }
    // Rebuilds the buttons of the level shown (after a change of colours or
    // of the items' enabled state).
    void Rebuild();
    std::function<QIcon(const std::string& picture)> IconSource;

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    void AddButton(const tKovraMenuItem& item);
    void Press(const tKovraMenuItem& item);

    const tKovraMenuItem& root_;
    QLabel* title_;
    QWidget* content_;
    QVBoxLayout* layout_;
    std::vector<const tKovraMenuItem*> path_;
};

}  // namespace kovra

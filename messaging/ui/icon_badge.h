#pragma once
// The program's icon with the unread number: the number in bold 9-point
// type, off-white (254, 255, 255) on a pure red rectangle with 2 pixels of
// margin around the text, at most 24 pixels wide, at the icon's bottom-right
// corner. 0 gives the program's own icon back.

#include <QIcon>
#include <QPixmap>
#include <cstdint>

class QWidget;

namespace kovra {

// The program's own icon (small and large).
QIcon ProgramIcon();
// One picture of the icon with the number drawn over it (none for 0).
QPixmap BadgePicture(const QPixmap& base, int32_t total);
QIcon BadgeIcon(int32_t total);
// The count on the program's launcher entry, where the desktop shows one
// (the launcher-entry signal on the session bus; nothing without a bus).
void ShowLauncherCount(int32_t total);
// Puts the icon on the window and on the application, and the count on the
// launcher entry.
void ApplyBadge(QWidget* window, int32_t total);

}  // namespace kovra

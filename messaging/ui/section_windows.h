#pragma once
// The section windows as the main window hosts them in its client area: the
// active sections window ("Mensagens em Aberto") and the archived window of
// one section ("Comunica\xE7\xF5es Arquivadas"). Each loads on its first
// showing and closes its tables when destroyed, then calls the context's
// Closed hook.

#include <QWidget>

namespace kovra {

struct SectionWindowContext;

QWidget* CreateActiveSectionsWindow(SectionWindowContext& context, QWidget* parent);
// section: 0 "Mensagens", 1 "Notifica\xE7\xF5es Recebidas", 2 "An\xFAncios".
QWidget* CreateArchivedSectionWindow(SectionWindowContext& context, int section, QWidget* parent);

}  // namespace kovra

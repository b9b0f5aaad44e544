#pragma once

#include <QString>

class QWidget;

// The window's size and place from one run to the next, in a small file of the tool's own state beside the
// journal (not the operator's settings, which the tool never writes). An empty file name remembers nothing.

// Takes the remembered size, place and state as Qt restores them: on a screen, no smaller than the window's
// minimum; a size larger than the screens keeps the first size. A file that holds no placement Qt can read
// keeps the default.
void restorePlacement(QWidget& window, const QString& file);
// Written as the window closes. A file that cannot be written costs only the default size next time.
void savePlacement(const QWidget& window, const QString& file);

#pragma once

#include <QString>

class QWidget;

// The window's size and place from one run to the next, in a small file of the tool's own state beside the
// journal (not the operator's settings, which the tool never writes). An empty file name remembers nothing.

// Takes the remembered size when it is no smaller than the window's minimum and fits the screens, and the
// remembered place when the window's title bar would be on a screen; anything else keeps the default.
void restorePlacement(QWidget& window, const QString& file);
// Written as the window closes. A file that cannot be written costs only the default size next time.
void savePlacement(const QWidget& window, const QString& file);

#pragma once

class QApplication;
class QCoreApplication;
class QIcon;

// What the desktop and Qt's own dialogs take from the window's application: Qt's texts in Spanish, the
// desktop file that names the running window, and the icon. Once, before the window exists. The icon comes
// right after the first window's first paint: finding it in the icon theme reads the theme's whole index
// (hicolor's lists 650 folders, some 12 ms on X11) and X11 wants every size decoded, none of which the
// first sight of the window needs.
void setUpDesktop(QApplication& application);

// Qt's own texts (file dialog, message box buttons, the edits' context menu) in Spanish, like the window's
// own. False when Qt's Spanish translations are not installed: those texts then stay in English.
bool installQtSpanish(QCoreApplication& application);

// The icon installed under the tool's name in the icon theme; where none is installed (a build folder, or a
// platform without icon themes), the pictures the package installs, built into the program.
QIcon applicationIcon();

#pragma once

class QApplication;
class QCoreApplication;
class QIcon;

// What the desktop and Qt's own dialogs take from the window's application: Qt's texts in Spanish, the
// icon, and the desktop file that names the running window. Once, before the window exists.
void setUpDesktop(QApplication& application);

// Qt's own texts (file dialog, message box buttons, the edits' context menu) in Spanish, like the window's
// own. False when Qt's Spanish translations are not installed: those texts then stay in English.
bool installQtSpanish(QCoreApplication& application);

// The icon installed under the tool's name in the icon theme; where none is installed (a build folder, or a
// platform without icon themes), the pictures the package installs, built into the program.
QIcon applicationIcon();

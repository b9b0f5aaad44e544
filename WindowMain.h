#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The window's module (WindowMain.cpp): Qt Widgets and the window, loaded by main.cpp only when the window
// is asked for, so the command line never maps Qt's graphical libraries. Opens the window with the settings
// file configFile names (any, when empty) and runs it until it closes; returns the exit code. argc must
// outlive the call (QApplication keeps it). takeOver, when given, is handed the window once it is made and
// runs it instead (the start-up benchmark): its return is the exit code.
extern "C" Q_DECL_EXPORT int fetchPublisherWindow(int& argc, char** argv, const QString& configFile,
                                                  int (*takeOver)(QWidget& window));

#pragma once

#include <QString>
#include <QStringList>

// The names a mistyped one was most likely meant to be, as git suggests a command: those of the known names
// fewest edits away from it (a letter added, dropped, changed, or two swapped; case aside), when that is
// few enough to be a slip, or that it begins. Empty when none is close.
QStringList nearestNames(const QString& typed, const QStringList& known);

// " ¿Quiso decir "host"?" (or "a" o "b"), to end a message with; empty when nothing is close.
QString didYouMean(const QString& typed, const QStringList& known, const QString& prefix = {});

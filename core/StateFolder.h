#pragma once

#include <QFileDevice>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QString>

// The tool's state folder: this account's journal, the records of changes in flight and the window's place,
// kept owner-only.

// The tool's state folder in this environment: the journal, the records of publishes in flight, the
// window's place.
QString stateFolder(const QProcessEnvironment& environment);
// Makes the state folder (the journal, the records of publishes in flight) ready: created owner-only when
// missing, and refused when someone else could change it. Returns what stands in the way, empty when ready.
QString readyStateFolder(const QString& folder);
// Why a file of the state folder could not be written, or its lock taken, in the operator's words: a full
// disk named as such, at once, whatever the failure looked like (a lock file that could not be made, a write
// cut short). detail: the system's words, used otherwise.
QString stateWriteFailure(const QString& folder, const QFileDevice& file);
QString stateLockFailure(const QString& folder, QLockFile::LockError error);
// Takes a lock of the state folder, waiting for another process's at most timeoutMs; a disk with no room
// for the lock file is said at once. Returns why not, empty when taken.
QString lockInStateFolder(QLockFile& lock, const QString& folder, int timeoutMs);

#pragma once

#include "store/Error.h"

#include <QString>

#include <optional>

// A RemoteFile is the bare name under which every download server serves the file, whatever its system: a
// name with a folder in it, a dot name, a control character or text that is not UTF-8 reaches no file, or
// the wrong one. Why a name breaks that rule, in the operator's words; nothing when it is a name a download
// server can hold (an empty name is left to the operator).
std::optional<QString> remoteFileProblem(const QString& name);

// A RemoteFile refused by that rule: the message names the file and the rule.
class RemoteFileNameError : public Error {
public:
    RemoteFileNameError(const QString& name, const QString& rule);
};

// Throws RemoteFileNameError for a name no download server can hold.
void checkRemoteFile(const QString& name);

// The name as the operator can read it in a message: control characters written as their code point.
QString shownRemoteFile(const QString& name);

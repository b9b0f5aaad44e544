#pragma once

#include "store/Error.h"

#include <QString>

#include <optional>

// A RemoteFile is the bare name under which every download server serves the file and every game client
// keeps it, whatever its system. Two kinds of name are refused:
// - names no download server can serve as they are: a name with a folder in it, a dot name, a control
//   character or text that is not UTF-8 reaches no file, or the wrong one;
// - names the game's Windows clients cannot keep, or that deceive a reader: a Windows device name (CON,
//   PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$, with any extension, in any case), a trailing dot or
//   space (which Windows strips, so it becomes another file's name), one of < > : " | ? *, a character that
//   shows nothing or turns the text around (invisibleCharacter below), or a name not in Unicode NFC (it
//   looks the same as its NFC form and is another file).
// An empty name is left to the operator.
struct RemoteFileProblem {
    enum class Harm {
        NoServer, // no download server can serve the name
        Clients,  // the game's clients, or a reader, would take it for another name, or cannot keep it
    };
    QString rule; // why, in the operator's words
    Harm harm = Harm::NoServer;
};
std::optional<RemoteFileProblem> remoteFileProblem(const QString& name);

// Characters that show nothing, or change the direction of the text around them, so that two names look
// alike: the format characters (zero width spaces and joiners, direction marks, embeddings, overrides and
// isolates, the byte order mark, tags...), every separator but the plain space (no-break and other
// spaces, the line and paragraph separators), the variation selectors, the Hangul fillers and the other
// marks that draw nothing, and the noncharacters. Control characters are a rule of their own.
bool invisibleCharacter(char32_t character);

// A RemoteFile refused by those rules: the message names the file and the rule.
class RemoteFileNameError : public Error {
public:
    RemoteFileNameError(const QString& name, const RemoteFileProblem& problem);
};

// Throws RemoteFileNameError for a name the rules refuse.
void checkRemoteFile(const QString& name);

// The name as the operator can read it in a message: control and invisible characters written as their
// code point (<U+000A>, <U+200B>).
QString shownRemoteFile(const QString& name);

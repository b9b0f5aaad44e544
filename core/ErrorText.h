#pragma once

#include <QString>

#include <exception>

class PublicKeyFileError;
class ServerListError;
class TlsPinUncheckedError;

// Text from elsewhere (a server, the system) made safe to show on a terminal or in a box: control
// characters become visible as their Unicode pictures (a newline as U+240A, ESC as U+241B), those without a
// picture as U+FFFD, and characters that show nothing or turn the text around (invisibleCharacter) as their
// code point (<U+200B>), so such a text can neither move a terminal's cursor nor pass for a line of ours,
// and two names that differ never look alike.
QString visible(QString text);

// Advice on a right to take away, in the terms the system's permissions take: the file's mode (chmod), or
// its access list (Properties > Security).
const QString& inSystemTerms(const QString& modes, const QString& accessLists);

// What the operator reads for a failure: the server's or the client library's own words, or ours for what
// the store only names.
QString describe(const std::exception& error);
QString describe(const ServerListError& error);
QString describe(const TlsPinUncheckedError& error);
// Why a server_public_key_file cannot be used; names the file.
QString describe(const PublicKeyFileError& error);

// What the operator can do about a failure, naming the server: empty when there is nothing to add. server
// is the one the failure concerns (host:port or the socket), database the one of the settings; a failure
// of several servers gets a line for each that has a hint, naming its own. passwordPlace: where the password
// of the login came from, for a refused login (PasswordSource::place); empty when unknown.
QString hintFor(const std::exception& error, const QString& server, const QString& database,
                const QString& passwordPlace = {});
// The message, and the hint on the line below when there is one.
QString withHint(const QString& message, const QString& hint);

#pragma once

#include <QString>

#include <exception>

class PublicKeyFileError;
class ServerListError;
class TlsPinUncheckedError;

// Text from elsewhere (a server, the system) made safe to show on a terminal or in a box: control
// characters become visible as their Unicode pictures (a newline as U+240A, ESC as U+241B), those without a
// picture as U+FFFD, so such a text can neither move a terminal's cursor nor pass for a line of ours.
QString visible(QString text);

// What the operator reads for a failure: the server's or the client library's own words, or ours for what
// the store only names.
QString describe(const std::exception& error);
QString describe(const ServerListError& error);
QString describe(const TlsPinUncheckedError& error);
// Why a server_public_key_file cannot be used; names the file.
QString describe(const PublicKeyFileError& error);

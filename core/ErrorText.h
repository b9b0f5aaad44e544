#pragma once

#include <QString>

#include <exception>

class PublicKeyFileError;
class ServerListError;

// What the operator reads for a failure: the server's or the client library's own words, or ours for what
// the store only names.
QString describe(const std::exception& error);
QString describe(const ServerListError& error);
// Why a server_public_key_file cannot be used; names the file.
QString describe(const PublicKeyFileError& error);

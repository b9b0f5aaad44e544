/*
 * Gives tests the interface's labels and messages as inline constants, so including the header in
 * several sources still yields one object for each text. Some texts are complete, some are
 * openings that end where a varying detail follows, and some hold %1-style places that a test
 * fills with arg() before comparing. A wording change in the program needs the same change made
 * here by hand.
 */
#pragma once

#include <QString>

// The operator's texts written out as the tool must show them. Tests compare with these, never with the
// program's own constants, so a typo in the program is caught.
namespace Expected {

inline const QString applicationTitle = QStringLiteral("Fetch Publisher");
inline const QString statusPanel = QStringLiteral("vkrs");

inline const QString targetRoot = QStringLiteral("Carperta Raiz");
inline const QString targetSound = QStringLiteral("Sound.xfs");
inline const QString labelAppId = QStringLiteral("AppId");
inline const QString labelVerb = QStringLiteral("Verb");
inline const QString labelLocalFile = QStringLiteral("LocalFile");
inline const QString labelRemoteFile = QStringLiteral("RemoteFile");
inline const QString labelFileVersion = QStringLiteral("FileVersion");
inline const QString labelFileSize = QStringLiteral("FileSize");
inline const QString labelVersionLimit = QStringLiteral("Version Actual");
inline const QString buttonConnect = QStringLiteral("ConectarDB");
inline const QString buttonRead = QStringLiteral("Obtener datos");
inline const QString buttonPublish = QStringLiteral("Actualizar Nuevo fetch");
inline const QString buttonChooseFile = QStringLiteral("Seleccionar xfs");
inline const QString gridName = QStringLiteral("Lista de fetch");

inline const QString connected = QStringLiteral("Conexión exitosa a la base de datos");
// Ends in a colon and a space: the cause follows, so this is the start of a message and not the
// whole of it. readFailed and publishFailed are built the same way.
inline const QString connectFailed = QStringLiteral("Error al conectar a la base de datos: ");
inline const QString noVersionLimit = QStringLiteral("No se encontró el valor de VersionLimit.");
inline const QString readFailed = QStringLiteral("Error al realizar la consulta: ");

inline const QString fileFilter = QStringLiteral("Archivos XFS (*.xfs)");
inline const QString fileLookupFailed = QStringLiteral("No se pudo obtener información del archivo.");
// %1 takes the file's size. The limit is the largest signed 32-bit number, 2^31 - 1, so a file of
// exactly 2 GiB (2147483648 bytes) is the first one too large.
inline const QString fileTooLarge = QStringLiteral(
    "El archivo ocupa %1 bytes: el tamaño máximo que admite la lista de fetch es 2147483647 bytes "
    "(menos de 2 GiB). No se modificó ningún campo.");

inline const QString inserted = QStringLiteral("Registro insertado correctamente en velkarisfile.");
inline const QString limitUpdated = QStringLiteral("VersionLimit actualizado correctamente en velkarisver.");
inline const QString publishFailed = QStringLiteral("Error al realizar la operación: ");
inline const QString notValidInteger = QStringLiteral("'%1' is not a valid integer value");
inline const QString noApplicationRow =
    QStringLiteral("la aplicación %1 no tiene fila en velkarisver; no se publicó nada.");
// Stops after the opening parenthesis, so it matches only the start of the message.
inline const QString commitOutcomeUnknown =
    QStringLiteral("se perdió la conexión al confirmar la publicación (");

inline const QString unprotectedPassword = QStringLiteral(
    "el servidor pide la contraseña completa (caching_sha2_password o sha256_password) y esta conexión no "
    "puede protegerla, así que no se envió. Active TLS verificado con tls_ca_file o tls_fingerprint, o fije "
    "la clave pública RSA del servidor con server_public_key_file; o bien configure la cuenta en el servidor "
    "con mysql_native_password.");
// Fill the three places with one arg(a, b, c) call. In chained calls, a "%2" inside the first
// inserted text would itself be taken for a place to fill.
inline const QString serverStateUnreadable =
    QStringLiteral("%1: respondió a la consulta de su estado con el error %2 (%3); no se le envió nada más");

} // namespace Expected

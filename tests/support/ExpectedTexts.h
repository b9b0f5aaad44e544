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
inline const QString connectFailed = QStringLiteral("Error al conectar a la base de datos: ");
inline const QString noVersionLimit = QStringLiteral("No se encontró el valor de VersionLimit.");
inline const QString readFailed = QStringLiteral("Error al realizar la consulta: ");

inline const QString fileFilter = QStringLiteral("Archivos XFS (*.xfs)");
inline const QString fileLookupFailed = QStringLiteral("No se pudo obtener información del archivo.");
inline const QString fileTooLarge = QStringLiteral(
    "El archivo ocupa %1 bytes: el tamaño máximo que admite la lista de fetch es 2147483647 bytes "
    "(menos de 2 GiB). No se modificó ningún campo.");

inline const QString inserted = QStringLiteral("Registro insertado correctamente en velkarisfile.");
inline const QString limitUpdated = QStringLiteral("VersionLimit actualizado correctamente en velkarisver.");
inline const QString publishFailed = QStringLiteral("Error al realizar la operación: ");
inline const QString notValidInteger = QStringLiteral("'%1' is not a valid integer value");
inline const QString noApplicationRow =
    QStringLiteral("la aplicación %1 no tiene fila en velkarisver; no se publicó nada.");
inline const QString commitOutcomeUnknown =
    QStringLiteral("se perdió la conexión al confirmar la publicación (");

} // namespace Expected

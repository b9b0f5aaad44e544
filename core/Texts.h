#pragma once

#include <QString>

// Every text the operator sees, in one place.
namespace Texts {

inline const QString applicationTitle = QStringLiteral("Fetch Publisher");
inline const QString windowCaption = QStringLiteral("Fetch Publisher - velkarisfile");
inline const QString statusPanel = QStringLiteral("vkrs");
inline const QString statusServer = QStringLiteral("Servidor: %1"); // host:port/database, never the password

// Controls
inline const QString targetRoot = QStringLiteral("Carperta Raiz");
inline const QString targetAvatar = QStringLiteral("Avatar.xfs");
inline const QString targetGraphics = QStringLiteral("graphics.xfs");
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

// Connect and read
inline const QString connected = QStringLiteral("Conexión exitosa a la base de datos");
inline const QString connectFailed = QStringLiteral("Error al conectar a la base de datos: ");
inline const QString noVersionLimit = QStringLiteral("No se encontró el valor de VersionLimit.");
inline const QString readFailed = QStringLiteral("Error al realizar la consulta: ");

// Choosing the file
inline const QString fileFilter = QStringLiteral("Archivos XFS (*.xfs)");
inline const QString fileLookupFailed = QStringLiteral("No se pudo obtener información del archivo.");
inline const QString fileTooLarge = QStringLiteral(
    "El archivo ocupa %1 bytes: el tamaño máximo que admite la lista de fetch es 2147483647 bytes "
    "(menos de 2 GiB). No se modificó ningún campo.");

// Publishing
inline const QString inserted = QStringLiteral("Registro insertado correctamente en velkarisfile.");
inline const QString limitUpdated = QStringLiteral("VersionLimit actualizado correctamente en velkarisver.");
inline const QString publishFailed = QStringLiteral("Error al realizar la operación: ");
inline const QString notValidInteger = QStringLiteral("'%1' is not a valid integer value");
inline const QString noApplicationRow =
    QStringLiteral("la aplicación %1 no tiene fila en velkarisver; no se publicó nada.");
inline const QString commitOutcomeUnknown = QStringLiteral(
    "se perdió la conexión al confirmar la publicación (%1); no se sabe si quedó guardada. Pulse \"Obtener "
    "datos\" para comprobarlo antes de volver a publicar.");

// The server's certificate is not the one pinned by its fingerprint; the login was never sent.
inline const QString tlsPinMismatch = QStringLiteral(
    "el certificado del servidor no es el fijado en tls_fingerprint (el servidor mostró SHA-256 "
    "%1); no se envió nada.");

// Settings. Never a value of the password in any of them.
inline const QString settingsFileUnreadable =
    QStringLiteral("No se puede leer el archivo de configuración %1: %2. %3");
inline const QString settingsFileAbsent = QStringLiteral("no existe");
inline const QString settingsFileIsFolder = QStringLiteral("es una carpeta, no un archivo");
inline const QString settingsFileNoPermission = QStringLiteral("su cuenta no tiene permiso para leerlo");
inline const QString settingsAskForGroup = QStringLiteral(
    "Pida al administrador que añada su cuenta al grupo fetch-publisher, o indique otro archivo con "
    "FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsNameAnotherFile =
    QStringLiteral("Corrija la ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFileWorldWritable = QStringLiteral(
    "El archivo de configuración %1 no se usa: cualquier usuario del sistema puede modificarlo. Quite ese "
    "permiso (chmod o-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsPasswordWorldReadable = QStringLiteral(
    "El archivo de configuración %1 guarda la contraseña y cualquier usuario del sistema puede leerlo: "
    "quite ese permiso (chmod o-r).");
// Where a setting came from: a file and line, or an environment variable.
inline const QString settingsFileLine = QStringLiteral("%1, línea %2");
inline const QString settingsVariable = QStringLiteral("variable de entorno %1");
inline const QString settingsNotUtf8 = QStringLiteral("Configuración (%1): el texto no está en UTF-8.");
inline const QString settingsMalformedLine =
    QStringLiteral("Configuración (%1): la línea no es un comentario, un [grupo] ni clave=valor.");
inline const QString settingsUnknownGroup =
    QStringLiteral("Configuración (%1): grupo desconocido [%2]; el único grupo es [connection].");
inline const QString settingsKeyOutsideGroup =
    QStringLiteral("Configuración (%1): la clave \"%2\" está fuera del grupo [connection].");
inline const QString settingsUnknownKey = QStringLiteral("Configuración (%1): clave desconocida \"%2\".");
inline const QString settingsRepeatedKey =
    QStringLiteral("Configuración (%1): la clave \"%2\" ya se dio en la línea %3.");
inline const QString badSetting = QStringLiteral("Valor no válido para \"%1\" en la configuración (%2): %3");
inline const QString badFingerprint = QStringLiteral(
    "se esperan las 64 cifras hexadecimales del SHA-256 del certificado del servidor, con o sin \":\" "
    "entre cada par");

// No server of the list could be used: one line per server, and why.
inline const QString noServerUsable = QStringLiteral("no se pudo usar ningún servidor de la lista: %1");
inline const QString serverRefused = QStringLiteral("%1: %2");
inline const QString serverReadOnly = QStringLiteral("solo admite lecturas (read_only)");
inline const QString serverNotPrimary =
    QStringLiteral("el nodo está fuera del componente primario del clúster (estado %1)");
inline const QString serverNotReady =
    QStringLiteral("el nodo del clúster no está listo para escrituras (%1)");
inline const QString valueOutOfRange = QStringLiteral("la columna %1 tiene un valor que no cabe en 32 bits");

// The host setting: one server or a comma-separated list.
inline const QString noServers = QStringLiteral("la lista de servidores está vacía");
inline const QString emptyServer = QStringLiteral("el elemento %1 de la lista de servidores está vacío");
inline const QString badServer = QStringLiteral("servidor \"%1\" no válido: %2");
inline const QString badServerPort = QStringLiteral("el puerto debe ser un número de 1 a 65535");
inline const QString badServerBracket = QStringLiteral("falta el \"]\" que cierra la dirección IPv6");
inline const QString badServerIpv6 = QStringLiteral("lo que va entre corchetes no es una dirección IPv6");
inline const QString badServerAfterBracket = QStringLiteral("tras \"]\" solo puede ir \":puerto\"");
inline const QString badServerIpv6NeedsBrackets =
    QStringLiteral("una dirección IPv6 va entre corchetes: [dirección] o [dirección]:puerto");
inline const QString badServerNoName = QStringLiteral("falta el nombre del servidor");
inline const QString badServerName =
    QStringLiteral("un nombre solo admite letras sin tilde, cifras, \"-\", \"_\" y \".\"");

} // namespace Texts

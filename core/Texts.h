#pragma once

#include <QString>

// Every text the operator sees, in one place.
namespace Texts {

inline const QString applicationTitle = QStringLiteral("Fetch Publisher");
inline const QString windowCaption = QStringLiteral("Fetch Publisher - velkarisfile");
inline const QString statusPanel = QStringLiteral("vkrs");
// host:port/database, or socket/database; never the password
inline const QString statusServer = QStringLiteral("Servidor: %1");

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
    "se perdió la conexión al confirmar la publicación (%1); no se sabe si quedó guardada. La próxima "
    "conexión lo comprobará en el servidor y se lo dirá (\"Obtener datos\" o fetch-publisher show) antes de "
    "volver a "
    "publicar.");

// A publish that failed after something was written on tables that cannot roll back: what stayed, as
// read back from the server. The last %1 is the server's reason.
inline const QString applicationRowGone = QStringLiteral("la aplicación %1 ya no tiene fila en velkarisver");
inline const QString nothingStayed =
    QStringLiteral("%1; se comprobó en el servidor que no quedó nada escrito.");
inline const QString entryStayed =
    QStringLiteral("la entrada quedó escrita en velkarisfile, pero VersionLimit no cambió: %1");
inline const QString entryStayedLimitOther = QStringLiteral(
    "la entrada quedó escrita en velkarisfile, pero VersionLimit no tomó el valor publicado (ahora vale %1): "
    "%2");
inline const QString limitStayed = QStringLiteral(
    "VersionLimit cambió (ahora vale %1), pero la entrada no quedó escrita en velkarisfile: %2");
inline const QString bothStayed =
    QStringLiteral("la entrada y el nuevo VersionLimit quedaron escritos, aunque el servidor informó: %1");
inline const QString cannotVerify =
    QStringLiteral("%1. No se pudo comprobar qué quedó escrito (%2): compruébelo (\"Obtener datos\" o "
                   "fetch-publisher show) antes de "
                   "volver a publicar.");
inline const QString noValue = QStringLiteral("(sin fila)");
// A cluster node, or another session, wrote the same row at the same moment; the server undid this one.
inline const QString publishConflict = QStringLiteral(
    "otra escritura simultánea en el servidor chocó con esta publicación y el servidor la deshizo (%1); no "
    "se "
    "publicó nada. Lea los datos de nuevo (\"Obtener datos\" o fetch-publisher show) y vuelva a publicar.");

// A publish whose COMMIT went unanswered, settled at the next connection. %1 names it.
inline const QString pendingDescription = QStringLiteral("\"%1\" con VersionLimit %2, del %3");
inline const QString pendingSaved = QStringLiteral("La publicación anterior (%1) sí quedó guardada.");
inline const QString pendingNotSaved =
    QStringLiteral("La publicación anterior (%1) no quedó guardada; puede publicarla de nuevo.");
inline const QString pendingAmbiguous = QStringLiteral(
    "No se puede saber si la publicación anterior (%1) quedó guardada: hay %2 entradas iguales (antes había "
    "%3) y VersionLimit vale %4 (antes %5; la publicación lo ponía en %6). Compruébelo antes de volver a "
    "publicar.");
inline const QString pendingCheckFailed = QStringLiteral(
    "No se pudo comprobar si la publicación anterior (%1) quedó guardada: %2. Se comprobará en la próxima "
    "conexión; no vuelva a publicarla antes.");
inline const QString pendingUnreadable =
    QStringLiteral("No se puede leer el registro de la publicación pendiente %1: %2");
inline const QString pendingDamaged = QStringLiteral("el contenido está dañado");
inline const QString pendingNotWritten =
    QStringLiteral("No se pudo guardar el registro de la publicación en curso (%1): %2");

// The publish journal.
inline const QString journalNotWritten =
    QStringLiteral("No se pudo escribir el historial de publicaciones (%1): %2");
inline const QString journalUnreadable =
    QStringLiteral("No se puede leer el historial de publicaciones %1: %2");
inline const QString cannotCreateFolder = QStringLiteral("no se pudo crear la carpeta");

// The server wants the whole password (a SHA-2 login) and this session can neither carry it inside verified
// TLS nor encrypt it with a pinned key: none of it was sent.
inline const QString unprotectedPassword = QStringLiteral(
    "el servidor pide la contraseña completa (caching_sha2_password o sha256_password) y esta conexión no "
    "puede protegerla, así que no se envió. Active TLS verificado con tls_ca_file o tls_fingerprint, o fije "
    "la clave pública RSA del servidor con server_public_key_file; o bien configure la cuenta en el servidor "
    "con mysql_native_password.");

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

// server_public_key_file. %1 is the file.
inline const QString publicKeyUnreadable = QStringLiteral("no se puede leer el archivo %1: %2");
inline const QString publicKeyNotRsa = QStringLiteral(
    "el archivo %1 no contiene una clave pública RSA en formato PEM (-----BEGIN PUBLIC KEY-----)");
inline const QString publicKeyLibraryAsksServer = QStringLiteral(
    "la biblioteca cliente instalada (Connector/C %2) no usaría el archivo %1: pediría la clave al servidor. "
    "Use TLS verificado (tls_ca_file o tls_fingerprint) o Connector/C 3.3.20 o posterior de la serie 3.3");
inline const QString publicKeyAtConnect = QStringLiteral("server_public_key_file: %1");
inline const QString socketWithTls =
    QStringLiteral("un socket local no usa TLS: deje vacíos tls_ca_file y tls_fingerprint, o quite socket");

// No server of the list could be used: one line per server, and why.
inline const QString noServerUsable = QStringLiteral("no se pudo usar ningún servidor de la lista: %1");
inline const QString serverRefused = QStringLiteral("%1: %2");
inline const QString serverReadOnly = QStringLiteral("solo admite lecturas (read_only)");
inline const QString serverNotPrimary =
    QStringLiteral("el nodo está fuera del componente primario del clúster (estado %1)");
inline const QString serverNotReady =
    QStringLiteral("el nodo del clúster no está listo para escrituras (%1)");
inline const QString serverStateUnreadable =
    QStringLiteral("respondió a la consulta de su estado con el error %1 (%2); no se le envió nada más");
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

// The command line. Data goes to stdout, everything else to stderr.
inline const QString commandLineHelp = QStringLiteral(
    "Uso: fetch-publisher [--config ARCHIVO] [COMANDO [OPCIONES]]\n"
    "Publica entradas en la lista de fetch del servidor de actualizaciones del juego. Sin comando abre la\n"
    "ventana; con un comando trabaja sin pantalla.\n"
    "\n"
    "Comandos:\n"
    "  show [--format table|tsv|json]\n"
    "      Muestra el VersionLimit de la aplicación 701 y toda la lista de fetch, en el orden del servidor.\n"
    "      Con table (por omisión) y tsv, el VersionLimit va a stderr; json lo incluye.\n"
    "  publish --target root|avatar|graphics|sound --file RUTA --version TEXTO --limit TEXTO [--dry-run]\n"
    "      Añade la entrada y fija el VersionLimit de la aplicación 701, todo o nada. Los números admiten\n"
    "      decimal y hexadecimal ($FF, 0xFF). Con --dry-run lo comprueba todo, lee el límite actual y "
    "muestra\n"
    "      la entrada y \"VersionLimit: antes -> después\" sin escribir nada.\n"
    "  history [--format table|json]\n"
    "      Muestra el historial de publicaciones de esta cuenta, de la ventana y de la línea de comandos.\n"
    "\n"
    "Opciones:\n"
    "  --config ARCHIVO   el archivo de configuración a leer en lugar de los demás (como "
    "FETCH_PUBLISHER_CONFIG)\n"
    "  -h, --help         muestra esta ayuda\n"
    "  -v, --version      muestra la versión\n"
    "\n"
    "Códigos de salida:\n"
    "  0  hecho\n"
    "  1  falló y no se escribió nada\n"
    "  2  uso o valor incorrecto, antes de enviar nada\n"
    "  3  no se sabe si la publicación quedó guardada (se perdió la conexión al confirmarla); la próxima\n"
    "     conexión lo comprueba y lo dice\n"
    "  4  quedó escrita solo una parte, que el mensaje nombra (tablas sin transacciones)\n"
    "  5  antes se comprobó una publicación anterior cuyo resultado se había perdido (ver stderr); esta no\n"
    "     se envió: vuelva a ejecutarla si aún hace falta\n");
inline const QString commandLineVersion = QStringLiteral("fetch-publisher %1");
inline const QString noDisplay = QStringLiteral(
    "fetch-publisher: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY), así que la ventana no puede abrirse. "
    "Sin pantalla funcionan: fetch-publisher show, publish y history (fetch-publisher --help).");
inline const QString usageError = QStringLiteral("fetch-publisher: %1 (fetch-publisher --help)");
inline const QString unknownCommand = QStringLiteral("comando desconocido \"%1\"");
inline const QString unknownOption = QStringLiteral("opción desconocida \"%1\"");
inline const QString missingValue = QStringLiteral("falta el valor de %1");
inline const QString unexpectedArgument = QStringLiteral("argumento de más \"%1\"");
inline const QString missingOption = QStringLiteral("falta %1");
inline const QString badFormat = QStringLiteral("formato \"%1\" no válido: use %2");
inline const QString badTarget =
    QStringLiteral("destino \"%1\" no válido: use root, avatar, graphics o sound");
inline const QString outputNotWritten = QStringLiteral("fetch-publisher: no se pudo escribir la salida: %1");
inline const QString versionLimitLine = QStringLiteral("VersionLimit: %1");
inline const QString dryRunLimit = QStringLiteral("VersionLimit: %1 -> %2");
inline const QString earlierSettled = QStringLiteral(
    "Esta publicación no se envió: antes se comprobó la anterior (arriba). Vuelva a ejecutarla si aún hace "
    "falta.");

} // namespace Texts

#pragma once

#include "core/Texts.h"
#include "store/TableNames.h"

#include <QString>
#include <QStringList>

// The texts only the command line says; those the window says too are in core/Texts.h.
namespace Texts {

inline const Counted countOfCheckedEntries{QStringLiteral("%1 entrada comprobada"),
                                           QStringLiteral("%1 entradas comprobadas")};

inline const QString hazardsRefused =
    QStringLiteral("no se publicó nada: %1. Si es lo que quiere, repita la orden con %2.");
inline const QString hazardsAllowed = QStringLiteral("Atención: %1 (permitido).");

inline const QString undoWouldTakeBack = QStringLiteral("Se desharía: %1.");
inline const QString undoChangeOf = QStringLiteral("El cambio es de %1.");

inline const QString changeIdLine = QStringLiteral("Cambio: %1");

// %1 the server, %2 why the tool could not log in; then %3 the account as the GRANT names it.
inline const QString logTableAccountGuessed = QStringLiteral(
    "No se pudo iniciar sesión en %1 para saber cómo nombra el servidor la cuenta (%2): el GRANT la nombra "
    "%3; póngala como la nombra SHOW GRANTS si es otra.");
inline const QString logTableNoPassword =
    QStringLiteral("no se encontró su contraseña en ninguna parte, y no se puede preguntar");

inline const QString historyNoTeamLog =
    QStringLiteral("%1 no tiene el historial del equipo: se muestra el de esta máquina (%2).");
inline const QString historyOtherServers = QStringLiteral(
    "Los cambios de los servidores que no son el configurado vienen del historial de esta máquina (%1).");
inline const QString historyTeamLogUnread = QStringLiteral(
    "No se pudo leer el historial del equipo en el servidor (%1): se muestra el de esta máquina (%2).");

inline const QString journalLineSkipped = QStringLiteral(
    "El historial de publicaciones %1 tiene %2 línea que no es un registro y no se muestra (línea %3).");
inline const QString journalLinesSkipped =
    QStringLiteral("El historial de publicaciones %1 tiene %2 líneas que no son registros y no se muestran "
                   "(líneas %3).");

inline const QString downloadRefused = QStringLiteral(
    "el servidor de descargas no tiene el archivo como lo dice la entrada: %1. No se publicó nada: suba el "
    "archivo, o publique de todos modos con --skip-download-check.");
inline const QString downloadChecked = QStringLiteral("Servidor de descargas: %1");

inline const QString downloadSkipped =
    QStringLiteral("No se comprobó el archivo en el servidor de descargas (--skip-download-check).");

inline const QString verifyNeedsUrl = QStringLiteral(
    "verify necesita download_url en la configuración: la URL de la que los clientes del juego descargan "
    "los archivos");
inline const QString verifyNullCell =
    QStringLiteral("no se preguntó: la entrada no tiene RemoteFile o FileSize (NULL)");
inline const QString verifyProgress = QStringLiteral("Comprobadas %1 de %2…");
inline const QString verifyAllRight =
    QStringLiteral("%1 en %2 (%3 s): todas tienen su archivo con su tamaño.");
inline const QString verifyOneRight = QStringLiteral("%1 en %2 (%3 s): tiene su archivo con su tamaño.");
inline const QString verifySomeWrong =
    QStringLiteral("%1 en %2 (%3 s): %4 sin su archivo o con otro tamaño.");

// fetch-publisher check: whether a publish could go through, before trying one. A report on standard
// output, section by section; what stands in the way at its end.
inline const QString checkSettingsTitle = QStringLiteral("Configuración");
inline const QString checkFilesRead = QStringLiteral("Archivos leídos: %1");
inline const QString checkNoFileRead =
    QStringLiteral("Archivos leídos: ninguno (valores por omisión y variables de entorno)");
inline const QString checkDefault = QStringLiteral("por omisión");
inline const QString checkPasswordSet = QStringLiteral("(definida, no se muestra)");
inline const QString checkPasswordUnset = QStringLiteral("(sin contraseña)");

inline const QString checkEmpty = QStringLiteral("(vacío)");
inline const QString checkServerTitle = QStringLiteral("Servidor");
inline const QString checkServerReached = QStringLiteral("%1: %2, versión %3");
inline const QString checkServerNotReached = QStringLiteral("%1: no se pudo conectar");
inline const QString checkNotGalera = QStringLiteral("Clúster: no es un nodo Galera");
inline const QString checkGaleraReady = QStringLiteral("Clúster: nodo Galera, estado %1, listo");
inline const QString checkGaleraNotReady =
    QStringLiteral("Clúster: nodo Galera, estado %1, no listo para escrituras");
inline const QString checkWritable = QStringLiteral("Escrituras: admitidas (read_only OFF)");
inline const QString checkReadOnly = QStringLiteral("Escrituras: solo lecturas (read_only ON)");
inline const QString checkTlsTitle = QStringLiteral("TLS");
inline const QString checkTlsEncrypted = QStringLiteral("Sesión cifrada (%1, %2)");
inline const QString checkTlsNotEncrypted = QStringLiteral("Sesión sin cifrar");
inline const QString checkTlsByAuthority =
    QStringLiteral("Servidor verificado por la autoridad de tls_ca_file, con su nombre");
inline const QString checkTlsByPin =
    QStringLiteral("Servidor verificado por su certificado, el fijado en tls_fingerprint");
inline const QString checkTlsByBoth = QStringLiteral(
    "Servidor verificado por la autoridad de tls_ca_file, con su nombre, y por su certificado, el fijado en "
    "tls_fingerprint");
inline const QString checkTlsUnverified =
    QStringLiteral("Servidor sin verificar: no se dio tls_ca_file ni tls_fingerprint");
inline const QString checkTlsSocket =
    QStringLiteral("Socket local: sin TLS, la sesión no sale de la máquina");
inline const QString checkTlsRequired =
    QStringLiteral("La configuración exige TLS (%1): un servidor que no cifre se rechaza");
inline const QString checkAccountTitle = QStringLiteral("Cuenta");
inline const QString checkAccount = QStringLiteral("Cuenta en el servidor: %1");
inline const QString checkGrants = QStringLiteral("Permisos (SHOW GRANTS):");

inline const QString checkPublishNeeds = QStringLiteral("publish necesita SELECT y UPDATE en ") +
                                         TableNames::limit + QStringLiteral(", SELECT e INSERT en ") +
                                         TableNames::entries + QStringLiteral(": %1");
inline const QString checkUndoNeeds =
    QStringLiteral("undo necesita además DELETE en ") + TableNames::entries + QStringLiteral(": %1");
inline const QString checkHasAll = QStringLiteral("los tiene");
inline const QString checkHasIt = QStringLiteral("lo tiene");
inline const QString checkLacks = QStringLiteral("le falta %1");
inline const QString checkTablesTitle = QStringLiteral("Tablas");
inline const QString checkTableTransactional = QStringLiteral("%1: %2, con transacciones");
inline const QString checkTableNotTransactional = QStringLiteral(
    "%1: %2, sin transacciones (un cambio que falle a medias puede dejar parte escrita; la herramienta lo "
    "comprueba y lo nombra)");
// A view: %2 the table under it (schema.table), %3 that table's engine.
inline const QString checkViewTransactional =
    QStringLiteral("%1: una vista sobre %2 (%3), con transacciones");
inline const QString checkViewNotTransactional =
    QStringLiteral("%1: una vista sobre %2 (%3), sin transacciones (un cambio que falle a medias puede dejar "
                   "parte escrita; la "
                   "herramienta lo comprueba y lo nombra)");
inline const QString checkViewHidden = QStringLiteral(
    "%1: una vista; la cuenta no puede ver sobre qué tabla (le falta SHOW VIEW), así que no se sabe si "
    "admite "
    "transacciones: si un cambio falla a medias, la herramienta comprueba en el servidor qué quedó escrito");
inline const QString checkViewEngineHidden =
    QStringLiteral("%1: una vista sobre %2, cuyo motor la cuenta no puede ver (no tiene permisos sobre esa "
                   "tabla), así que no "
                   "se sabe si admite transacciones: si un cambio falla a medias, la herramienta comprueba "
                   "en el servidor qué "
                   "quedó escrito");
inline const QString checkTableNotListed =
    QStringLiteral("%1: no aparece en information_schema.TABLES de la base de datos");
inline const QString checkChangeLogTitle = QStringLiteral("Historial del equipo");
inline const QString checkChangeLogAbsent = QStringLiteral(
    "%1: no existe, o la cuenta no tiene permisos sobre ella: cada cambio queda solo en el historial de la "
    "máquina que lo hizo (fetch-publisher log-table --sql da la tabla y los permisos para el administrador)");
inline const QString checkChangeLogInTransaction = QStringLiteral(
    "%1: la cuenta puede leerla y añadir filas; cada cambio se anota en su propia transacción");
inline const QString checkChangeLogAfter =
    QStringLiteral("%1: la cuenta puede leerla y añadir filas; cada cambio se anota justo después de hecho");

inline const QString checkSerialisationTitle = QStringLiteral("Cambios simultáneos");
// %1 the lock's name.
inline const QString checkByNamedLock = QStringLiteral(
    "uno a la vez: cada cambio (publish, release, undo) tiene el bloqueo con nombre '%1' del servidor "
    "(GET_LOCK) desde su primera comprobación hasta su última escritura, con cualquier motor de tablas");
inline const QString checkLockFree = QStringLiteral("el bloqueo está libre ahora");
inline const QString checkLockHeld = QStringLiteral(
    "el bloqueo lo tiene ahora otra sesión: hay un cambio en curso, y el siguiente lo esperará");
inline const QString checkByCluster = QStringLiteral(
    "uno a la vez por el clúster: en Galera los bloqueos con nombre son de cada nodo, así que cada cambio "
    "escribe la fila de VersionLimit (si no cambia de valor, a otro y de vuelta dentro de su transacción), y "
    "de dos cambios por dos nodos el clúster deja pasar uno y deshace el otro");

inline const QString checkLogAccountServer = QStringLiteral(
    "la cuenta de cada fila la pone el servidor (USER(): el usuario y la máquina desde la que entró)");
inline const QString checkLogAccountClient =
    QStringLiteral("la cuenta de cada fila es la que dice el cliente que la añade");
inline const QString checkLogAccountOther =
    QStringLiteral("la cuenta de cada fila la cambia el servidor, pero no por la de quien la añade");

inline const QString checkDataTitle = QStringLiteral("Datos");
inline const QString checkLimit = QStringLiteral("VersionLimit de la aplicación %1: %2");
inline const QString checkEntries =
    QStringLiteral("Entradas en ") + TableNames::entries + QStringLiteral(": %1");
inline const QString checkDownloadTitle = QStringLiteral("Servidor de descargas");
inline const QString checkNoDownloadUrl =
    QStringLiteral("download_url está vacío: publish no comprueba los archivos");
inline const QString checkCanPublish = QStringLiteral("Se puede publicar.");
inline const QString checkCannotPublish = QStringLiteral("No se puede publicar:");
inline const QString checkNotes = QStringLiteral("Notas:");
inline const QString checkItem = QStringLiteral("  - %1");

inline const QString passwordPrompt = QStringLiteral("Contraseña de %1: ");

// fetch-publisher password set / forget.
inline const QString passwordStored =
    QStringLiteral("El servidor aceptó la contraseña y quedó guardada en el llavero para %1.");
inline const QString passwordNotStored =
    QStringLiteral("No se guardó la contraseña en el llavero para %1: %2.");
inline const QString passwordLoginFailed =
    QStringLiteral("No se guardó nada en el llavero: no se pudo iniciar sesión en %1 con esa contraseña: %2");
inline const QString passwordEmpty = QStringLiteral("la contraseña está vacía; no se guardó nada");
inline const QString passwordNeedsTerminal = QStringLiteral(
    "password set necesita un terminal en el que escribir la contraseña, o --stdin para leerla de la "
    "entrada estándar");
inline const QString passwordForgotten = QStringLiteral("Se borró del llavero la contraseña de %1.");
inline const QString passwordNotKept =
    QStringLiteral("El llavero no guardaba contraseña para %1: no se borró nada.");
inline const QString passwordNotForgotten =
    QStringLiteral("No se pudo borrar del llavero la contraseña de %1: %2.");
inline const QString passwordOnCommandLine = QStringLiteral(
    "la contraseña no se da en la línea de comandos (--password ni como argumento): se vería en la lista de "
    "procesos (ps). Escríbala cuando se pida, o désela por la entrada estándar con password set --stdin");
// The command, the words it takes, the word given.
inline const QString badWord = QStringLiteral("%1 necesita %2, no \"%3\"");

inline const QString passwordPlaceGiven = QStringLiteral("la contraseña que dio");

inline const QString optionFileProblem = QStringLiteral("%1 %2: %3");

// A number that is not one: the option, or in the window the field, and the range.
inline const QString optionNotInteger =
    QStringLiteral("%1: %2; se espera un entero de -2147483648 a 2147483647");

// The command line's checks of what it is given.
inline const QString repeatedOption = QStringLiteral("%1 se dio más de una vez");
inline const QString optionAsValue = QStringLiteral(
    "%1 no tiene valor: lo que sigue, \"%2\", es una opción. Si es el valor que quiere, escriba %1=%2");
inline const QString badCount = QStringLiteral("%1 \"%2\" no válido: se espera un número entero mayor que 0");
inline const QString badMoment = QStringLiteral(
    "%1 \"%2\" no válido: use una fecha AAAA-MM-DD o una fecha y hora AAAA-MM-DDTHH:MM:SS, en UTC");
inline const QString renamedOption =
    QStringLiteral("fetch-publisher: %1 se llama ahora %2; %1 dejará de aceptarse en la próxima versión");
// A list as a sentence says it: "a, b y c" (one of several, listOr, is the core's).
inline const QString listAnd = QStringLiteral(" y ");

// The command line's help, made from the table of commands (cli/CommandTable.cpp, where each command's and
// option's help sits beside its row): its start, its headings and its end. The manual page is made from it.
inline const QString helpSynopsis = QStringLiteral("[--config ARCHIVO] [COMANDO [OPCIONES]]");
// Its first sentence is the manual page's name line.
inline const QString helpDescription = QStringLiteral(
    "Publica entradas en la lista de fetch del servidor de actualizaciones del juego. Sin comando abre la "
    "ventana; con un comando trabaja sin pantalla y nombra en stderr el servidor que usa.");
inline const QString helpCommands = QStringLiteral("Comandos:");
inline const QString helpOptions = QStringLiteral("Opciones:");
inline const QString defaultValue = QStringLiteral("%1 (por omisión)");
inline const QString helpJoinedValue = QStringLiteral("--opción=VALOR");
inline const QString helpJoinedValueText =
    QStringLiteral("así se escribe un valor que empieza por \"--\"; cada opción se da una sola vez");
// The help's last sections: where the password is looked for, and the exit codes (cli/ExitCode).
inline const QString helpPasswordTitle = QStringLiteral("Contraseña");
inline const QString helpPasswordWhere = QStringLiteral("dónde se busca");
inline const QString helpPasswordText = QStringLiteral(
    "Todo comando que se conecta la busca, por este orden, en FETCH_PUBLISHER_PASSWORD; en password del "
    "archivo de --config (o FETCH_PUBLISHER_CONFIG) o del archivo del usuario; en el llavero; y en password "
    "del archivo del sistema. Si no está en ninguno, la pide sin mostrarla cuando la entrada estándar es un "
    "terminal, y si no, termina con el código 2. Nunca se da en la línea de comandos (--password no se "
    "admite).");
inline const QString helpExitCodesTitle = QStringLiteral("Códigos de salida");
inline const QString exitCodeDone = QStringLiteral("hecho");
inline const QString exitCodeFailed = QStringLiteral("falló y no se escribió nada");
inline const QString exitCodeBadUsage =
    QStringLiteral("uso o valor incorrecto, o un riesgo no permitido; no se escribió nada");
inline const QString exitCodeUnknown = QStringLiteral(
    "no se sabe si el cambio quedó guardado (se perdió la conexión al confirmarlo); la próxima "
    "conexión lo comprueba y lo dice");
inline const QString exitCodePartlyWritten =
    QStringLiteral("quedó escrita solo una parte, que el mensaje nombra (tablas sin transacciones)");
inline const QString exitCodeEarlierSettled = QStringLiteral(
    "antes se comprobó un cambio anterior cuyo resultado se había perdido (ver stderr); este no se envió: "
    "vuelva a ejecutarlo si aún hace falta");
inline const QString exitCodeEarlierUnchecked = QStringLiteral(
    "no se pudo comprobar un cambio anterior cuyo resultado se había perdido (ver stderr); este no se envió: "
    "no publique de nuevo hasta que la próxima conexión lo compruebe");
// A command's own help: its usage, options and examples, then where the rest is.
inline const QString helpUsage = QStringLiteral("Uso: ");
inline const QString helpExamples = QStringLiteral("Ejemplos:");
// The manual page's own headings; the others are the help's.
inline const QString manualSection = QStringLiteral("Órdenes de usuario");
inline const QString manualName = QStringLiteral("Nombre");
inline const QString manualSynopsis = QStringLiteral("Sinopsis");
inline const QString manualDescription = QStringLiteral("Descripción");
inline const QString helpSeeWhole = QStringLiteral(
    "Todos los comandos, dónde se busca la contraseña y los códigos de salida: fetch-publisher --help");

inline const QString commandLineVersion = QStringLiteral("fetch-publisher %1");
// %1: the commands (cli/CommandTable.cpp).
inline const QString noDisplay = QStringLiteral(
    "fetch-publisher: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY), así que la ventana no puede abrirse. "
    "Sin pantalla funcionan: fetch-publisher %1 (fetch-publisher --help).");
inline const QString usageError = QStringLiteral("fetch-publisher: %1 (fetch-publisher --help)");
inline const QString usageErrorOf = QStringLiteral("fetch-publisher: %1 (fetch-publisher %2 --help)");
inline const QString unknownCommand = QStringLiteral("comando desconocido \"%1\"");
inline const QString unknownOption = QStringLiteral("opción desconocida \"%1\"");
inline const QString missingValue = QStringLiteral("falta el valor de %1");
inline const QString unexpectedArgument = QStringLiteral("argumento de más \"%1\"");
inline const QString missingOption = QStringLiteral("falta %1");
inline const QString badFormat = QStringLiteral("formato \"%1\" no válido: use %2");

inline const QString outputNotWritten = QStringLiteral("fetch-publisher: no se pudo escribir la salida: %1");
inline const QString versionLimitLine = QStringLiteral("VersionLimit: %1");
inline const QString dryRunLimit = QStringLiteral("VersionLimit: %1 -> %2");
inline const QString nothingWritten = QStringLiteral("No se escribió nada.");
inline const QString earlierUnchecked = QStringLiteral(
    "Esta publicación no se envió: no se pudo comprobar una anterior cuyo resultado se perdió (arriba). No "
    "publique de nuevo hasta que se compruebe; la próxima conexión lo intentará otra vez.");
inline const QString earlierSettled = QStringLiteral(
    "Esta publicación no se envió: antes se comprobó la anterior (arriba). Vuelva a ejecutarla si aún hace "
    "falta.");

} // namespace Texts

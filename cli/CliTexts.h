#pragma once

#include "core/Texts.h"
#include "store/TableNames.h"

#include <QString>
#include <QStringList>

// The texts only the command line says; those the window says too are in core/Texts.h.
namespace Texts {

inline constexpr Counted countOfCheckedEntries{u"%1 entrada comprobada", u"%1 entradas comprobadas"};

inline constexpr Text hazardsRefused =
    u"no se publicó nada: %1. Si es lo que quiere, repita la orden con %2.";
inline constexpr Text hazardsAllowed = u"Atención: %1 (permitido).";

inline constexpr Text undoWouldTakeBack = u"Se desharía: %1.";
inline constexpr Text undoChangeOf = u"El cambio es de %1.";

inline constexpr Text changeIdLine = u"Cambio: %1";

// %1 the server, %2 why the tool could not log in; then %3 the account as the GRANT names it.
inline constexpr Text logTableAccountGuessed =
    u"No se pudo iniciar sesión en %1 para saber cómo nombra el servidor la cuenta (%2): el GRANT la nombra "
    "%3; póngala como la nombra SHOW GRANTS si es otra.";
inline constexpr Text logTableNoPassword =
    u"no se encontró su contraseña en ninguna parte, y no se puede preguntar";

inline constexpr Text historyNoTeamLog =
    u"%1 no tiene el historial del equipo: se muestra el de esta máquina (%2).";
inline constexpr Text historyOtherServers =
    u"Los cambios de los servidores que no son el configurado vienen del historial de esta máquina (%1).";
inline constexpr Text historyTeamLogUnread =
    u"No se pudo leer el historial del equipo en el servidor (%1): se muestra el de esta máquina (%2).";

inline constexpr Text journalLineSkipped =
    u"El historial de publicaciones %1 tiene %2 línea que no es un registro y no se muestra (línea %3).";
inline constexpr Text journalLinesSkipped =
    u"El historial de publicaciones %1 tiene %2 líneas que no son registros y no se muestran "
    "(líneas %3).";

inline constexpr Text downloadRefused =
    u"el servidor de descargas no tiene el archivo como lo dice la entrada: %1. No se publicó nada: suba el "
    "archivo, o publique de todos modos con --skip-download-check.";
inline constexpr Text downloadChecked = u"Servidor de descargas: %1";

inline constexpr Text downloadSkipped =
    u"No se comprobó el archivo en el servidor de descargas (--skip-download-check).";

inline constexpr Text verifyNeedsUrl =
    u"verify necesita download_url en la configuración: la URL de la que los clientes del juego descargan "
    "los archivos";
inline constexpr Text verifyNullCell = u"no se preguntó: la entrada no tiene RemoteFile o FileSize (NULL)";
inline constexpr Text verifyProgress = u"Comprobadas %1 de %2…";
inline constexpr Text verifyAllRight = u"%1 en %2 (%3 s): todas tienen su archivo con su tamaño.";
inline constexpr Text verifyOneRight = u"%1 en %2 (%3 s): tiene su archivo con su tamaño.";
inline constexpr Text verifySomeWrong = u"%1 en %2 (%3 s): %4 sin su archivo o con otro tamaño.";

// fetch-publisher check: whether a publish could go through, before trying one. A report on standard
// output, section by section; what stands in the way at its end.
inline constexpr Text checkSettingsTitle = u"Configuración";
inline constexpr Text checkFilesRead = u"Archivos leídos: %1";
inline constexpr Text checkNoFileRead =
    u"Archivos leídos: ninguno (valores por omisión y variables de entorno)";
inline constexpr Text checkDefault = u"por omisión";
inline constexpr Text checkPasswordSet = u"(definida, no se muestra)";
inline constexpr Text checkPasswordUnset = u"(sin contraseña)";

inline constexpr Text checkEmpty = u"(vacío)";
inline constexpr Text checkServerTitle = u"Servidor";
inline constexpr Text checkServerReached = u"%1: %2, versión %3";
inline constexpr Text checkServerNotReached = u"%1: no se pudo conectar";
inline constexpr Text checkNotGalera = u"Clúster: no es un nodo Galera";
inline constexpr Text checkGaleraReady = u"Clúster: nodo Galera, estado %1, listo";
inline constexpr Text checkGaleraNotReady = u"Clúster: nodo Galera, estado %1, no listo para escrituras";
inline constexpr Text checkWritable = u"Escrituras: admitidas (read_only OFF)";
inline constexpr Text checkReadOnly = u"Escrituras: solo lecturas (read_only ON)";
inline constexpr Text checkTlsTitle = u"TLS";
inline constexpr Text checkTlsEncrypted = u"Sesión cifrada (%1, %2)";
inline constexpr Text checkTlsNotEncrypted = u"Sesión sin cifrar";
inline constexpr Text checkTlsByAuthority =
    u"Servidor verificado por la autoridad de tls_ca_file, con su nombre";
inline constexpr Text checkTlsByPin = u"Servidor verificado por su certificado, el fijado en tls_fingerprint";
inline constexpr Text checkTlsByBoth =
    u"Servidor verificado por la autoridad de tls_ca_file, con su nombre, y por su certificado, el fijado en "
    "tls_fingerprint";
inline constexpr Text checkTlsUnverified =
    u"Servidor sin verificar: no se dio tls_ca_file ni tls_fingerprint";
inline constexpr Text checkTlsSocket = u"Socket local: sin TLS, la sesión no sale de la máquina";
inline constexpr Text checkTlsRequired =
    u"La configuración exige TLS (%1): un servidor que no cifre se rechaza";
inline constexpr Text checkAccountTitle = u"Cuenta";
inline constexpr Text checkAccount = u"Cuenta en el servidor: %1";
inline constexpr Text checkGrants = u"Permisos (SHOW GRANTS):";

inline const QString checkPublishNeeds = QStringLiteral("publish necesita SELECT y UPDATE en ") +
                                         TableNames::limit + QStringLiteral(", SELECT e INSERT en ") +
                                         TableNames::entries + QStringLiteral(": %1");
inline const QString checkUndoNeeds =
    QStringLiteral("undo necesita además DELETE en ") + TableNames::entries + QStringLiteral(": %1");
inline constexpr Text checkHasAll = u"los tiene";
inline constexpr Text checkHasIt = u"lo tiene";
inline constexpr Text checkLacks = u"le falta %1";
inline constexpr Text checkTablesTitle = u"Tablas";
inline constexpr Text checkTableTransactional = u"%1: %2, con transacciones";
inline constexpr Text checkTableNotTransactional =
    u"%1: %2, sin transacciones (un cambio que falle a medias puede dejar parte escrita; la herramienta lo "
    "comprueba y lo nombra)";
// A view: %2 the table under it (schema.table), %3 that table's engine.
inline constexpr Text checkViewTransactional = u"%1: una vista sobre %2 (%3), con transacciones";
inline constexpr Text checkViewNotTransactional =
    u"%1: una vista sobre %2 (%3), sin transacciones (un cambio que falle a medias puede dejar "
    "parte escrita; la "
    "herramienta lo comprueba y lo nombra)";
inline constexpr Text checkViewHidden =
    u"%1: una vista; la cuenta no puede ver sobre qué tabla (le falta SHOW VIEW), así que no se sabe si "
    "admite "
    "transacciones: si un cambio falla a medias, la herramienta comprueba en el servidor qué quedó escrito";
inline constexpr Text checkViewEngineHidden =
    u"%1: una vista sobre %2, cuyo motor la cuenta no puede ver (no tiene permisos sobre esa "
    "tabla), así que no "
    "se sabe si admite transacciones: si un cambio falla a medias, la herramienta comprueba "
    "en el servidor qué "
    "quedó escrito";
inline constexpr Text checkTableNotListed =
    u"%1: no aparece en information_schema.TABLES de la base de datos";
inline constexpr Text checkChangeLogTitle = u"Historial del equipo";
inline constexpr Text checkChangeLogAbsent =
    u"%1: no existe, o la cuenta no tiene permisos sobre ella: cada cambio queda solo en el historial de la "
    "máquina que lo hizo (fetch-publisher log-table --sql da la tabla y los permisos para el administrador)";
inline constexpr Text checkChangeLogInTransaction =
    u"%1: la cuenta puede leerla y añadir filas; cada cambio se anota en su propia transacción";
inline constexpr Text checkChangeLogAfter =
    u"%1: la cuenta puede leerla y añadir filas; cada cambio se anota justo después de hecho";

inline constexpr Text checkSerialisationTitle = u"Cambios simultáneos";
// %1 the lock's name.
inline constexpr Text checkByNamedLock =
    u"uno a la vez: cada cambio (publish, release, undo) tiene el bloqueo con nombre '%1' del servidor "
    "(GET_LOCK) desde su primera comprobación hasta su última escritura, con cualquier motor de tablas";
inline constexpr Text checkLockFree = u"el bloqueo está libre ahora";
inline constexpr Text checkLockHeld =
    u"el bloqueo lo tiene ahora otra sesión: hay un cambio en curso, y el siguiente lo esperará";
inline constexpr Text checkByCluster =
    u"uno a la vez por el clúster: en Galera los bloqueos con nombre son de cada nodo, así que cada cambio "
    "escribe la fila de VersionLimit (si no cambia de valor, a otro y de vuelta dentro de su transacción), y "
    "de dos cambios por dos nodos el clúster deja pasar uno y deshace el otro";

inline constexpr Text checkLogAccountServer =
    u"la cuenta de cada fila la pone el servidor (USER(): el usuario y la máquina desde la que entró)";
inline constexpr Text checkLogAccountClient =
    u"la cuenta de cada fila es la que dice el cliente que la añade";
inline constexpr Text checkLogAccountOther =
    u"la cuenta de cada fila la cambia el servidor, pero no por la de quien la añade";

inline constexpr Text checkDataTitle = u"Datos";
inline constexpr Text checkLimit = u"VersionLimit de la aplicación %1: %2";
inline const QString checkEntries =
    QStringLiteral("Entradas en ") + TableNames::entries + QStringLiteral(": %1");
inline constexpr Text checkDownloadTitle = u"Servidor de descargas";
inline constexpr Text checkNoDownloadUrl = u"download_url está vacío: publish no comprueba los archivos";
inline constexpr Text checkCanPublish = u"Se puede publicar.";
inline constexpr Text checkCannotPublish = u"No se puede publicar:";
inline constexpr Text checkNotes = u"Notas:";
inline constexpr Text checkItem = u"  - %1";

inline constexpr Text passwordPrompt = u"Contraseña de %1: ";

// fetch-publisher password set / forget.
inline constexpr Text passwordStored =
    u"El servidor aceptó la contraseña y quedó guardada en el llavero para %1.";
inline constexpr Text passwordNotStored = u"No se guardó la contraseña en el llavero para %1: %2.";
inline constexpr Text passwordLoginFailed =
    u"No se guardó nada en el llavero: no se pudo iniciar sesión en %1 con esa contraseña: %2";
inline constexpr Text passwordEmpty = u"la contraseña está vacía; no se guardó nada";
inline constexpr Text passwordNeedsTerminal =
    u"password set necesita un terminal en el que escribir la contraseña, o --stdin para leerla de la "
    "entrada estándar";
inline constexpr Text passwordForgotten = u"Se borró del llavero la contraseña de %1.";
inline constexpr Text passwordNotKept = u"El llavero no guardaba contraseña para %1: no se borró nada.";
inline constexpr Text passwordNotForgotten = u"No se pudo borrar del llavero la contraseña de %1: %2.";
inline constexpr Text passwordOnCommandLine =
    u"la contraseña no se da en la línea de comandos (--password ni como argumento): se vería en la lista de "
    "procesos (ps). Escríbala cuando se pida, o désela por la entrada estándar con password set --stdin";
// The command, the words it takes, the word given.
inline constexpr Text badWord = u"%1 necesita %2, no \"%3\"";

inline constexpr Text passwordPlaceGiven = u"la contraseña que dio";

inline constexpr Text optionFileProblem = u"%1 %2: %3";

// A number that is not one: the option, or in the window the field, and the range.
inline constexpr Text optionNotInteger = u"%1: %2; se espera un entero de -2147483648 a 2147483647";

// The command line's checks of what it is given.
inline constexpr Text repeatedOption = u"%1 se dio más de una vez";
inline constexpr Text optionAsValue =
    u"%1 no tiene valor: lo que sigue, \"%2\", es una opción. Si es el valor que quiere, escriba %1=%2";
inline constexpr Text badCount = u"%1 \"%2\" no válido: se espera un número entero mayor que 0";
inline constexpr Text badMoment =
    u"%1 \"%2\" no válido: use una fecha AAAA-MM-DD o una fecha y hora AAAA-MM-DDTHH:MM:SS, en UTC";
inline constexpr Text renamedOption =
    u"fetch-publisher: %1 se llama ahora %2; %1 dejará de aceptarse en la próxima versión";
// A list as a sentence says it: "a, b y c" (one of several, listOr, is the core's).
inline constexpr Text listAnd = u" y ";

// The command line's help, made from the table of commands (cli/CommandTable.cpp, where each command's and
// option's help sits beside its row): its start, its headings and its end. The manual page is made from it.
inline constexpr Text helpSynopsis = u"[--config ARCHIVO] [COMANDO [OPCIONES]]";
// Its first sentence is the manual page's name line.
inline constexpr Text helpDescription =
    u"Publica entradas en la lista de fetch del servidor de actualizaciones del juego. Sin comando abre la "
    "ventana; con un comando trabaja sin pantalla y nombra en stderr el servidor que usa.";
inline constexpr Text helpCommands = u"Comandos:";
inline constexpr Text helpOptions = u"Opciones:";
inline constexpr Text defaultValue = u"%1 (por omisión)";
inline constexpr Text helpJoinedValue = u"--opción=VALOR";
inline constexpr Text helpJoinedValueText =
    u"así se escribe un valor que empieza por \"--\"; cada opción se da una sola vez";
// The help's last sections: where the password is looked for, and the exit codes (cli/ExitCode).
inline constexpr Text helpPasswordTitle = u"Contraseña";
inline constexpr Text helpPasswordWhere = u"dónde se busca";
inline constexpr Text helpPasswordText =
    u"Todo comando que se conecta la busca, por este orden, en FETCH_PUBLISHER_PASSWORD; en password del "
    "archivo de --config (o FETCH_PUBLISHER_CONFIG) o del archivo del usuario; en el llavero; y en password "
    "del archivo del sistema. Si no está en ninguno, la pide sin mostrarla cuando la entrada estándar es un "
    "terminal, y si no, termina con el código 2. Nunca se da en la línea de comandos (--password no se "
    "admite).";
inline constexpr Text helpExitCodesTitle = u"Códigos de salida";
inline constexpr Text exitCodeDone = u"hecho";
inline constexpr Text exitCodeFailed = u"falló y no se escribió nada";
inline constexpr Text exitCodeBadUsage =
    u"uso o valor incorrecto, o un riesgo no permitido; no se escribió nada";
inline constexpr Text exitCodeUnknown =
    u"no se sabe si el cambio quedó guardado (se perdió la conexión al confirmarlo); la próxima "
    "conexión lo comprueba y lo dice";
inline constexpr Text exitCodePartlyWritten =
    u"quedó escrita solo una parte, que el mensaje nombra (tablas sin transacciones)";
inline constexpr Text exitCodeEarlierSettled =
    u"antes se comprobó un cambio anterior cuyo resultado se había perdido (ver stderr); este no se envió: "
    "vuelva a ejecutarlo si aún hace falta";
inline constexpr Text exitCodeEarlierUnchecked =
    u"no se pudo comprobar un cambio anterior cuyo resultado se había perdido (ver stderr); este no se "
    u"envió: "
    "no publique de nuevo hasta que la próxima conexión lo compruebe";
// A command's own help: its usage, options and examples, then where the rest is.
inline constexpr Text helpUsage = u"Uso: ";
inline constexpr Text helpExamples = u"Ejemplos:";
// The manual page's own headings; the others are the help's.
inline constexpr Text manualSection = u"Órdenes de usuario";
inline constexpr Text manualName = u"Nombre";
inline constexpr Text manualSynopsis = u"Sinopsis";
inline constexpr Text manualDescription = u"Descripción";
inline constexpr Text helpSeeWhole =
    u"Todos los comandos, dónde se busca la contraseña y los códigos de salida: fetch-publisher --help";

inline constexpr Text commandLineVersion = u"fetch-publisher %1";
// %1: the commands (cli/CommandTable.cpp).
inline constexpr Text noDisplay =
    u"fetch-publisher: no hay pantalla (ni DISPLAY ni WAYLAND_DISPLAY), así que la ventana no puede abrirse. "
    "Sin pantalla funcionan: fetch-publisher %1 (fetch-publisher --help).";
inline constexpr Text usageError = u"fetch-publisher: %1 (fetch-publisher --help)";
inline constexpr Text usageErrorOf = u"fetch-publisher: %1 (fetch-publisher %2 --help)";
inline constexpr Text unknownCommand = u"comando desconocido \"%1\"";
inline constexpr Text unknownOption = u"opción desconocida \"%1\"";
inline constexpr Text missingValue = u"falta el valor de %1";
inline constexpr Text unexpectedArgument = u"argumento de más \"%1\"";
inline constexpr Text missingOption = u"falta %1";
inline constexpr Text badFormat = u"formato \"%1\" no válido: use %2";

inline constexpr Text outputNotWritten = u"fetch-publisher: no se pudo escribir la salida: %1";
inline constexpr Text versionLimitLine = u"VersionLimit: %1";
inline constexpr Text dryRunLimit = u"VersionLimit: %1 -> %2";
inline constexpr Text nothingWritten = u"No se escribió nada.";
inline constexpr Text earlierUnchecked =
    u"Esta publicación no se envió: no se pudo comprobar una anterior cuyo resultado se perdió (arriba). No "
    "publique de nuevo hasta que se compruebe; la próxima conexión lo intentará otra vez.";
inline constexpr Text earlierSettled =
    u"Esta publicación no se envió: antes se comprobó la anterior (arriba). Vuelva a ejecutarla si aún hace "
    "falta.";

} // namespace Texts

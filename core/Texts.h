#pragma once

#include "store/TableNames.h"

#include <QString>
#include <QStringList>

// The texts the core says, and those both front ends say: each text the operator sees is in one place,
// here, in cli/CliTexts.h (the command line's own) or in app/WindowTexts.h (the window's own).
namespace Texts {

// A count and its noun, as Spanish says them: singular for one ("1 entrada"), plural otherwise ("0
// entradas", "3 entradas"), and a sentence of its own for none where one is given.
struct Counted {
    QString one;
    QString many;
    QString none = {};
    QString of(qint64 count) const
    {
        if (count == 0 && !none.isEmpty())
            return none;
        return (count == 1 ? one : many).arg(count);
    }
};
inline const Counted countOfIdentical{QStringLiteral("%1 igual"), QStringLiteral("%1 iguales")};
inline const Counted countOfIdenticalEntries{QStringLiteral("%1 entrada igual"),
                                             QStringLiteral("%1 entradas iguales")};
inline const Counted countOfEntries{QStringLiteral("%1 entrada"), QStringLiteral("%1 entradas")};

inline const Counted countOfBytes{QStringLiteral("%1 byte"), QStringLiteral("%1 bytes")};

// host:port/database, or socket/database; never the password
inline const QString statusServer = QStringLiteral("Servidor: %1");

// Controls
inline const QString targetRoot = QStringLiteral("Carperta Raiz");
inline const QString targetAvatar = QStringLiteral("Avatar.xfs");
inline const QString targetGraphics = QStringLiteral("graphics.xfs");
inline const QString targetSound = QStringLiteral("Sound.xfs");

inline const QString labelRemoteFile = QStringLiteral("RemoteFile");

inline const QString noVersionLimit = QStringLiteral("No se encontró el valor de VersionLimit.");
inline const QString readFailed = QStringLiteral("Error al realizar la consulta: ");

inline const QString fileLookupFailed = QStringLiteral("No se pudo obtener información del archivo.");
inline const QString fileTooLarge = QStringLiteral(
    "El archivo ocupa %1 bytes: el tamaño máximo que admite la lista de fetch es 2147483647 bytes "
    "(menos de 2 GiB). No se modificó ningún campo.");

// Publishing
inline const QString inserted =
    QStringLiteral("Registro insertado correctamente en ") + TableNames::entries + QStringLiteral(".");
inline const QString limitUpdated =
    QStringLiteral("VersionLimit actualizado correctamente en ") + TableNames::limit + QStringLiteral(".");
inline const QString publishFailed = QStringLiteral("Error al realizar la operación: ");
inline const QString notValidInteger = QStringLiteral("'%1' is not a valid integer value");
inline const QString noApplicationRow = QStringLiteral("la aplicación %1 no tiene fila en ") +
                                        TableNames::limit + QStringLiteral("; no se publicó nada.");
// A statement has waited a second for another session's lock on the limit's row. %1 the server, %2 the
// seconds it waits at most; lockWaitingFor: %1 whose session, %2 the server, %3 the seconds.
inline const QString lockWaiting = QStringLiteral(
    "Esperando a que otra sesión suelte su bloqueo de la fila de VersionLimit de la aplicación 701 en %1 "
    "(otra publicación en curso, o una transacción abierta en una consola); se espera como mucho %2 s (la "
    "mitad de read_timeout)…");
inline const QString lockWaitingFor = QStringLiteral(
    "Esperando a que %1 suelte su bloqueo de la fila de VersionLimit de la aplicación 701 en %2; se espera "
    "como mucho %3 s (la mitad de read_timeout)…");
// The same for the change lock, which every change holds from its first check to its last write:
// changeLockWaiting: %1 the server, %2 the lock's name, %3 the seconds; changeLockWaitingFor: %1 whose
// session, %2 the lock's name, %3 the server, %4 the seconds.
inline const QString changeLockWaiting = QStringLiteral(
    "Esperando a que termine otro cambio en curso en %1 (una publicación o una anulación de otro operador o "
    "de otra herramienta, que tiene el bloqueo %2); se espera como mucho %3 s (la mitad de read_timeout)…");
inline const QString changeLockWaitingFor = QStringLiteral(
    "Esperando a que %1 suelte el bloqueo %2 en %3 (otro cambio en curso); se espera como mucho %4 s (la "
    "mitad de read_timeout)…");
inline const QString lockHolderSession = QStringLiteral("la sesión %1 del servidor");
// %1 the session's id, %2 its account, %3 where it came from, %4 seconds in its present state.
inline const QString lockHolderAccount =
    QStringLiteral("la sesión %1 del servidor (cuenta %2, desde %3, así desde hace %4 s)");
// An interruption of a command-line run (%1: Ctrl+C, SIGTERM, SIGHUP).
inline const QString interruptedNothingSent =
    QStringLiteral("fetch-publisher: orden interrumpida (%1): no se envió ningún cambio al servidor.");
inline const QString interruptedCutting = QStringLiteral(
    "fetch-publisher: orden interrumpida (%1) mientras se enviaba un cambio: se corta la sesión con el "
    "servidor, y a continuación se dice qué tiene.");
inline const QString interruptedAgain = QStringLiteral(
    "fetch-publisher: orden interrumpida otra vez (%1): no se comprobó qué tiene el servidor; compruébelo "
    "con fetch-publisher show antes de volver a enviar el cambio.");
// In place of the lost connection's own words.
inline const QString interruptedReason = QStringLiteral("se interrumpió la orden (%1)");
inline const QString interruptedNotPublished =
    QStringLiteral("%1 antes de confirmar el cambio: no se publicó nada.");
inline const QString interruptedNotUndone =
    QStringLiteral("%1 antes de confirmar el cambio: no se deshizo nada.");
inline const QString commitOutcomeUnknown = QStringLiteral(
    "se perdió la conexión al confirmar la publicación (%1); no se sabe si quedó guardada. La próxima "
    "conexión lo comprobará en el servidor y se lo dirá (\"Obtener datos\" o fetch-publisher show) antes de "
    "volver a "
    "publicar.");

// A publish that failed after something was written on tables that cannot roll back: what stayed, as
// read back from the server. The last %1 is the server's reason.
inline const QString applicationRowGone =
    QStringLiteral("la aplicación %1 ya no tiene fila en ") + TableNames::limit;
inline const QString nothingStayed =
    QStringLiteral("%1; se comprobó en el servidor que no quedó nada escrito.");
inline const QString entryStayed = QStringLiteral("la entrada quedó escrita en ") + TableNames::entries +
                                   QStringLiteral(", pero VersionLimit no cambió: %1");
inline const QString entryStayedLimitOther =
    QStringLiteral("la entrada quedó escrita en ") + TableNames::entries +
    QStringLiteral(", pero VersionLimit no tomó el valor publicado (ahora vale %1): %2");
inline const QString limitStayed =
    QStringLiteral("VersionLimit cambió (ahora vale %1), pero la entrada no quedó escrita en ") +
    TableNames::entries + QStringLiteral(": %2");
// The same where identical entries were there before: counts, never "the entry", which could be an older one.
inline const QString entryStayedAmong =
    QStringLiteral("quedó escrita en ") + TableNames::entries +
    QStringLiteral(" una entrada más como esta (hay %1; antes había %2), pero VersionLimit no cambió: %3");
inline const QString entryStayedAmongLimitOther =
    QStringLiteral("quedó escrita en ") + TableNames::entries +
    QStringLiteral(" una entrada más como esta (hay %1; antes había %2), pero VersionLimit no tomó el valor "
                   "publicado (ahora vale %3): %4");
inline const QString limitStayedAmong =
    QStringLiteral("VersionLimit cambió (ahora vale %1), pero no quedó escrita ninguna entrada más en ") +
    TableNames::entries + QStringLiteral(" (hay %2, como antes): %3");
inline const QString bothStayed =
    QStringLiteral("la entrada y el nuevo VersionLimit quedaron escritos, aunque el servidor informó: %1");
inline const QString cannotVerify =
    QStringLiteral("%1. No se pudo comprobar qué quedó escrito (%2): compruébelo (\"Obtener datos\" o "
                   "fetch-publisher show) antes de "
                   "volver a publicar.");
inline const QString noValue = QStringLiteral("(sin fila)");
// Another change held the server's change lock for as long as the tool waits: %1 the server, %2 seconds.
inline const QString changeLockBusy = QStringLiteral(
    "no se escribió nada: en %1 hay otro cambio en curso (una publicación o una anulación de otro operador o "
    "de otra herramienta) que no terminó en %2 s. Vuelva a intentarlo cuando termine.");
// A cluster node, or another session, wrote the same row at the same moment; the server undid this one.
inline const QString publishConflict = QStringLiteral(
    "otra escritura simultánea en el servidor chocó con esta publicación y el servidor la deshizo (%1); no "
    "se "
    "publicó nada. Lea los datos de nuevo (\"Obtener datos\" o fetch-publisher show) y vuelva a publicar.");

// What a release kept on tables without transactions, when only some of its entries stayed.
inline const QString entriesOf = QStringLiteral("%1 de sus %2 entradas (%3)");
inline const QString someEntriesStayed = QStringLiteral("quedaron escritas en ") + TableNames::entries +
                                         QStringLiteral(" %1, pero VersionLimit no cambió: %2");
inline const QString someEntriesStayedLimitOther =
    QStringLiteral("quedaron escritas en ") + TableNames::entries +
    QStringLiteral(" %1, pero VersionLimit no tomó el valor publicado (ahora vale %2): %3");
inline const QString limitStayedNoEntries =
    QStringLiteral(
        "VersionLimit cambió (ahora vale %1), pero no quedó escrita ninguna de las %2 entradas en ") +
    TableNames::entries + QStringLiteral(": %3");

// Hazards: what a slip does, asked before it is done. %1 of hazardsFound is the server.
inline const QString hazardDuplicateEntry =
    QStringLiteral("la entrada \"%1\" ya está en ") + TableNames::entries + QStringLiteral(" (hay %2)");
inline const QString hazardRepeatedEntry =
    QStringLiteral("la entrada \"%1\" aparece %2 veces en la publicación");
inline const QString hazardLowerLimit =
    QStringLiteral("el nuevo VersionLimit es menor que el actual (%1 → %2)");
inline const QString hazardsFound = QStringLiteral("en %1, %2");

// Undo: the last change of this account taken back, while nothing came after it.
inline const QString undoFailed = QStringLiteral("Error al deshacer: ");

inline const QString undoEntry = QStringLiteral("\"%1\" (FileVersion %2, FileSize %3)");
inline const QString undoWhat = QStringLiteral("%1; VersionLimit %2 → %3");

inline const QString undone = QStringLiteral("Publicación deshecha: %1.");

inline const QString undoNothing = QStringLiteral("no hay nada que deshacer en %1: el historial %2 no tiene "
                                                  "ninguna publicación suya que quedara guardada y no "
                                                  "se haya deshecho ya.");
inline const QString undoNoTeamLog = QStringLiteral(
    "%1 no tiene el historial del equipo (la tabla %2), así que un cambio no se puede nombrar por su id; "
    "fetch-publisher undo sin --change deshace el último cambio de esta cuenta.");
inline const QString undoNoSuchChange =
    QStringLiteral("no hay ningún cambio %1 en el historial del equipo de %2.");
inline const QString undoOfAnUndo =
    QStringLiteral("ese cambio es una anulación (%1); no se deshace una anulación: publique de nuevo.");
inline const QString undoNoLimitBefore = QStringLiteral(
    "la última publicación (%1) no se puede deshacer: no se sabe qué VersionLimit había antes de ella.");
// An undo refused because something came after the change: %1 the server, %2 what differs.
inline const QString undoChangedSince = QStringLiteral(
    "no se deshizo nada: después de ese cambio algo más cambió en %1 (%2). Deshacerlo ahora quitaría también "
    "lo que vino después; si aún hace falta, hágalo a mano.");
inline const QString undoLimitNow = QStringLiteral("VersionLimit ya no es %1 sino %2");
// %1 the server, %2 the change that came after (who, when, from where, what).
inline const QString undoLaterChange = QStringLiteral(
    "no se deshizo nada: en %1 vino después otro cambio que sigue en pie: %2. Deshacer este ahora quitaría "
    "también lo que aquel dejó; deshaga antes aquel, o hágalo a mano.");
inline const QString undoCountNow = QStringLiteral("la aplicación %1 tiene ahora %2 en ") +
                                    TableNames::entries + QStringLiteral(", y el cambio las dejó en %3");
inline const QString undoEntryNow =
    QStringLiteral("la única entrada de la aplicación %1 en ") + TableNames::entries +
    QStringLiteral(" ya no es la que dejó el cambio: se quitó y se añadió otra, o se modificó");
inline const QString undoEntriesNow =
    QStringLiteral("las %1 entradas de la aplicación %2 en ") + TableNames::entries +
    QStringLiteral(" ya no son las que dejó el cambio: alguna se añadió, se quitó o se modificó");
inline const QString undoEntryMissing =
    QStringLiteral("alguna de sus entradas ya no está en ") + TableNames::entries;
inline const QString undoListUnknown = QStringLiteral(
    "no se deshizo nada: el historial no guarda cómo dejó ese cambio la lista de fetch (se hizo con una "
    "versión anterior, o su confirmación se perdió y se comprobó después), así que no se puede saber si algo "
    "cambió después. Si aún hace falta, deshágalo a mano.");
// %1: the undo that took it back (who, when, from where, what).
inline const QString undoAlreadyUndone =
    QStringLiteral("no se deshizo nada: ese cambio ya se deshizo (%1), y un cambio se deshace una sola vez. "
                   "Si lo que dejó volvió a ") +
    TableNames::entries + QStringLiteral(", quítelo a mano.");
inline const QString undoListOlderGuard = QStringLiteral(
    "no se deshizo nada: ese cambio se hizo con una versión anterior, cuyo resumen de la lista de fetch no "
    "ve todo cambio (un valor NULL, dos valores que leídos juntos dan el mismo texto), así que no se puede "
    "saber si algo cambió después. Si aún hace falta, deshágalo a mano.");
inline const QString undoPartUnknown = QStringLiteral(
    "no se deshizo nada: ese cambio quedó escrito solo en parte, y el historial no dice qué parte (se hizo "
    "con una versión anterior). Si aún hace falta, deshágalo a mano.");
inline const QString undoLeftNothing =
    QStringLiteral("no se deshizo nada: ese cambio no dejó nada en el servidor que deshacer.");
inline const QString undoEntryGone =
    QStringLiteral("no se deshizo nada: alguna de sus entradas ya no está en ") + TableNames::entries +
    QStringLiteral(", así que algo cambió después.");
inline const QString undoEntriesGoneLimitKept =
    QStringLiteral("se borró de ") + TableNames::entries +
    QStringLiteral(" lo publicado, pero VersionLimit no volvió atrás (vale %1): %2");
inline const QString undoEntriesGoneLimitOther =
    QStringLiteral("se borró de ") + TableNames::entries +
    QStringLiteral(" lo publicado, pero VersionLimit no volvió a %1 (ahora vale %2): %3");
inline const QString undoLimitBackEntriesKept =
    QStringLiteral("VersionLimit cambió (ahora vale %1), pero lo publicado sigue en ") + TableNames::entries +
    QStringLiteral(": %2");

// A publish whose COMMIT went unanswered, settled at the next connection. %1 names it.
inline const QString pendingDescription = QStringLiteral("%1 con VersionLimit %2, del %3");
inline const QString pendingSaved = QStringLiteral("La publicación anterior (%1) sí quedó guardada.");
inline const QString pendingNotSaved =
    QStringLiteral("La publicación anterior (%1) no quedó guardada; puede publicarla de nuevo.");
inline const QString pendingAmbiguous = QStringLiteral(
    "No se puede saber si la publicación anterior (%1) quedó guardada: hay %2 (antes había "
    "%3) y VersionLimit vale %4 (antes %5; la publicación lo ponía en %6). Compruébelo antes de volver a "
    "publicar.");
inline const QString quoted = QStringLiteral("\"%1\"");
inline const QString andMore = QStringLiteral("\"%1\" y %2 más");
inline const QString identicalCount = QStringLiteral("\"%1\": %2 (antes %3)");
inline const QString pendingAmbiguousMany =
    QStringLiteral("No se puede saber si el cambio anterior (%1) quedó guardado: %2; VersionLimit vale %3 "
                   "(antes %4; el cambio "
                   "lo ponía en %5). Compruébelo antes de volver a publicar.");
// The server shows what the change would leave, which another change just like it would leave too. %1 the
// change (lostPublish...), %2 the equal entries now and before, %3 the limit now, %4 why nothing decides.
inline const QString pendingIndistinct = QStringLiteral(
    "No se puede saber cómo terminó %1: el servidor tiene lo que dejaría (%2; VersionLimit %3), pero eso "
    "pudo dejarlo también otro cambio igual, y %4. Compruébelo antes de volver a publicar.");
inline const QString lostPublish = QStringLiteral("la publicación anterior (%1)");
inline const QString lostUndo = QStringLiteral("la anulación anterior (%1)");
inline const QString pendingNoLogProof = QStringLiteral(
    "sin una fila del historial del equipo escrita en su propia transacción no hay cómo distinguirlos");
inline const QString pendingLogNoProof = QStringLiteral(
    "el historial del equipo no lo prueba: no tiene su fila, ni la que había antes de él (se vació o se "
    "creó de nuevo)");
inline const QString pendingRecordKept = QStringLiteral(
    " El registro del cambio se conserva en %1 y no se vuelve a comprobar: bórrelo cuando lo haya "
    "comprobado.");
inline const QString pendingUndoSaved = QStringLiteral("La anulación anterior (%1) sí se hizo.");
inline const QString pendingUndoNotSaved =
    QStringLiteral("La anulación anterior (%1) no se hizo; puede intentarla de nuevo.");
inline const QString pendingUndoCheckFailed = QStringLiteral(
    "No se pudo comprobar si la anulación anterior (%1) se hizo: %2. Se comprobará en la próxima conexión.");
inline const QString pendingCheckFailed = QStringLiteral(
    "No se pudo comprobar si la publicación anterior (%1) quedó guardada: %2. Se comprobará en la próxima "
    "conexión; no vuelva a publicarla antes.");
inline const QString pendingUnreadable =
    QStringLiteral("No se puede leer el registro de la publicación pendiente %1: %2");
inline const QString pendingDamaged = QStringLiteral("el contenido está dañado");
inline const QString recordNotSaved = QStringLiteral(
    "no se pudo guardar en %1 el registro de la publicación en curso (%2), y sin él no se envía nada; no se "
    "publicó nada.");
inline const QString pendingNotRemoved = QStringLiteral(
    "No se pudo borrar el registro de la publicación %1 (%2); la próxima conexión volverá a comprobarla.");

// The team's change log. A change as the operator reads it: %1 who, %2 their machine, %3 the front end, %4
// the database account, %5 when, %6 what, %7 → %8 the limit, %9 its id.
inline const QString changeDescription =
    QStringLiteral("%1 en %2 (%3, cuenta %4), %5: %6, VersionLimit %7 → %8 (cambio %9)");
inline const QString changeWhatUndo = QStringLiteral("deshizo %1");
inline const QString frontEndWindow = QStringLiteral("ventana");
inline const QString frontEndCommandLine = QStringLiteral("línea de comandos");

// The window: its status bar after each read, and Ctrl+H.
inline const QString statusNewestChange = QStringLiteral("Último cambio: %1 en %2, %3: %4, %5 → %6");

// The history's table, in the window (Ctrl+H) and on the command line; its JSON keeps the journal's keys.
inline const QString historyColumnTime = QStringLiteral("Fecha (UTC)");
inline const QString historyColumnOperator = QStringLiteral("Operador");
inline const QString historyColumnAccount = QStringLiteral("Cuenta");
inline const QString historyColumnServer = QStringLiteral("Servidor");
inline const QString historyColumnFrontEnd = QStringLiteral("Desde");
inline const QString historyColumnAction = QStringLiteral("Acción");
inline const QString historyColumnOutcome = QStringLiteral("Resultado");
inline const QString historyColumnChange = QStringLiteral("Cambio");
inline const QString historyColumnMessage = QStringLiteral("Mensaje");
inline const QString historyFromWindow = QStringLiteral("ventana");
inline const QString historyFromCommandLine = QStringLiteral("comandos");
inline const QString historyPublish = QStringLiteral("publicación");
inline const QString historyRelease = QStringLiteral("release");
inline const QString historyUndo = QStringLiteral("anulación");
inline const QString historyPublished = QStringLiteral("publicado");
inline const QString historyUndone = QStringLiteral("deshecho");
inline const QString historyOutcomeFailed = QStringLiteral("falló");
inline const QString historyUnknown = QStringLiteral("no se sabe");
inline const QString historyPartlyWritten = QStringLiteral("a medias");
inline const QString historyLimits = QStringLiteral("%1 → %2");
inline const QString historyNotKnown = QStringLiteral("-");
// A record made before the journal wrote down the database account.
inline const QString historyAccountNotRecorded = QStringLiteral("(sin anotar)");

inline const QString historyTeamSource = QStringLiteral("%1 en %2");

// fetch-publisher log-table --sql: SQL comments, for the administrator.
inline const QString logTableSqlHeader = QStringLiteral(
    "-- El historial del equipo de Fetch Publisher en la base de datos %1 (tabla %2). Ejecútelo como "
    "administrador;\n-- la herramienta nunca crea ni modifica la tabla.");
inline const QString logTableSqlTriggerNote = QStringLiteral(
    "-- La cuenta de cada fila la pone el servidor, no el cliente que la añade: USER() es el usuario y la "
    "máquina desde\n-- la que entró (dentro de un trigger, CURRENT_USER() sería quien lo creó).");
// log-table --sql with the account as the server names it (CURRENT_USER()).
inline const QString logTableSqlGrantNoteAccount = QStringLiteral(
    "-- Solo leer y añadir filas: ninguna cuenta de la herramienta puede reescribir el historial. La cuenta, "
    "como la\n-- nombra el servidor (CURRENT_USER()); repítalo para cada cuenta que publique.");
// A name log-table --sql cannot write so that every server and client reads it as itself. %1 what it names.
inline const QString logTableDatabase = QStringLiteral("el nombre de la base de datos");
inline const QString logTableAccount = QStringLiteral("el usuario de la cuenta");
inline const QString logTableHost = QStringLiteral("el host de la cuenta");
inline const QString logTableNameEmpty =
    QStringLiteral("no se puede escribir el SQL del historial del equipo: %1 está vacío");
inline const QString logTableNameUnsafe = QStringLiteral(
    "no se puede escribir el SQL del historial del equipo: %1, \"%2\", contiene %3, que un cliente de "
    "MySQL o MariaDB leería de otro modo; use un nombre sin caracteres de control ni barras invertidas");

inline const QString logTableSqlGrantNote = QStringLiteral(
    "-- Solo leer y añadir filas: ninguna cuenta de la herramienta puede reescribir el historial. Ponga el "
    "host de la\n-- cuenta como lo nombra SHOW GRANTS ('%' vale para cualquiera), y repítalo para cada "
    "cuenta "
    "que publique.");

inline const QString changeLogNotWritten =
    QStringLiteral("El cambio quedó hecho, pero no se pudo anotar en el historial del equipo (%1): %2");
inline const QString changeLogOwed =
    QStringLiteral("Se anotará en la próxima conexión, y hasta entonces no se envía ningún otro cambio.");
// A change whose row the log could not take then: %1 the change, %2 why.
inline const QString owedRowNotWritten =
    QStringLiteral("El cambio anterior (%1) quedó hecho, pero su fila del historial del equipo aún no se "
                   "pudo escribir (%2): "
                   "se intentará en la próxima conexión, y hasta entonces no se envía ningún otro cambio.");
inline const QString owedRowWritten =
    QStringLiteral("El cambio anterior (%1) se anotó ahora en el historial del equipo.");
// The row was there already: a run wrote it and ended before it could forget it.
inline const QString owedRowFound =
    QStringLiteral("El cambio anterior (%1) ya estaba anotado en el historial del equipo.");

// The publish journal.
inline const QString journalNotWritten =
    QStringLiteral("No se pudo escribir el historial de publicaciones (%1): %2");
inline const QString journalUnreadable =
    QStringLiteral("No se puede leer el historial de publicaciones %1: %2");
inline const QString cannotCreateFolder = QStringLiteral("no se pudo crear la carpeta: %1");
inline const QString stateFolderNotAFolder = QStringLiteral("la carpeta de estado no es una carpeta");
inline const QString stateFolderIsLink =
    QStringLiteral("la carpeta de estado es un enlace; debe ser una carpeta de su cuenta");
inline const QString stateFolderOwnedByAnother =
    QStringLiteral("la carpeta de estado pertenece a otra cuenta (%1)");
inline const QString stateFolderOpenToOthers = QStringLiteral(
    "otros usuarios pueden modificar la carpeta de estado; déjela solo para su cuenta (chmod 700)");
inline const QString journalLocked =
    QStringLiteral("otro proceso lo tiene bloqueado desde hace más de 5 segundos");
// The state folder, %1.
inline const QString diskFull = QStringLiteral("no queda espacio en el disco de %1");
inline const QString lockNotAllowed = QStringLiteral("su cuenta no puede crear el archivo de bloqueo en %1");
inline const QString lockNotMade = QStringLiteral("no se pudo crear el archivo de bloqueo en %1");
inline const QString journalTailRepaired = QStringLiteral(
    "La última línea del historial de publicaciones (%1) estaba cortada por una escritura anterior que "
    "falló; se dejó como estaba y este registro se escribió en una línea nueva.");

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

// The pinned certificate could not be seen; nothing of the login was sent.
inline const QString pinNoConnection = QStringLiteral(
    "no se pudo conectar con %1 para comprobar el certificado fijado en tls_fingerprint (%2); no se envió "
    "nada.");
inline const QString pinNoAnswer = QStringLiteral(
    "%1 no respondió dentro de connect_timeout, así que no se pudo comprobar el certificado fijado en "
    "tls_fingerprint; no se envió nada.");
inline const QString pinNoTls =
    QStringLiteral("%1 no ofrece TLS, y tls_fingerprint lo exige; no se envió nada.");
inline const QString pinHandshakeFailed = QStringLiteral(
    "no se pudo completar el saludo TLS con %1 para comprobar el certificado fijado en tls_fingerprint (%2); "
    "no se envió nada.");

// Settings. Never a value of the password in any of them.
inline const QString settingsFileUnreadable =
    QStringLiteral("No se puede leer el archivo de configuración %1: %2. %3");
inline const QString settingsFileAbsent = QStringLiteral("no existe");
inline const QString settingsFileIsFolder = QStringLiteral("es una carpeta, no un archivo");
inline const QString settingsFileNoPermission = QStringLiteral("su cuenta no tiene permiso para leerlo");
// %1 the system file, %2 why this account cannot read it.
inline const QString systemSettingsSkipped = QStringLiteral(
    "No se leyó el archivo de configuración del sistema %1 (%2): se usa la configuración de su cuenta, que "
    "nombra el servidor.");
inline const QString settingsAskForGroup = QStringLiteral(
    "Pida al administrador que añada su cuenta al grupo fetch-publisher, o indique otro archivo con "
    "FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsNameAnotherFile =
    QStringLiteral("Corrija la ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFileWorldWritable = QStringLiteral(
    "El archivo de configuración %1 no se usa: cualquier usuario del sistema puede modificarlo. Quite ese "
    "permiso (chmod o-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFileGroupWritable = QStringLiteral(
    "El archivo de configuración %1 no se usa: los miembros de su grupo pueden modificarlo. Quite ese "
    "permiso (chmod g-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFileOwnedByAnother = QStringLiteral(
    "El archivo de configuración %1 no se usa: pertenece a otra cuenta (%2), que podría cambiarlo. Use un "
    "archivo de su cuenta o del administrador, o indique otro con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFolderWorldWritable = QStringLiteral(
    "El archivo de configuración %1 no se usa: cualquier usuario del sistema puede cambiar la carpeta %2 y "
    "poner otro archivo en su lugar. Quite ese permiso a la carpeta (chmod o-w) o indique otro archivo con "
    "FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFolderOwnedByAnother = QStringLiteral(
    "El archivo de configuración %1 no se usa: su carpeta %2 pertenece a otra cuenta (%3), que podría poner "
    "otro archivo en su lugar. Indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFolderUnreachable = QStringLiteral("su cuenta no puede entrar en la carpeta %1");
inline const QString settingsFileNotRegular = QStringLiteral("no es un archivo normal");
inline const QString settingsNulInValue =
    QStringLiteral("Configuración (%1): el valor de \"%2\" contiene un carácter nulo.");
inline const QString clientCertificateWithoutVerification = QStringLiteral(
    "un certificado de cliente solo se envía a un servidor verificado: indique también tls_ca_file o "
    "tls_fingerprint");
inline const QString clientKeyWithoutCertificate =
    QStringLiteral("la clave privada va con su certificado: indique también tls_cert_file");
inline const QString settingsPasswordWorldReadable = QStringLiteral(
    "El archivo de configuración %1 guarda la contraseña y cualquier usuario del sistema puede leerlo: "
    "quite ese permiso (chmod o-r).");
// The same four on Windows, where permissions are changed in the file's Properties, Security tab, and
// "everyone" is Everyone, Authenticated Users and Users (Todos, Usuarios autentificados, Usuarios).
inline const QString settingsFileWorldWritableWindows = QStringLiteral(
    "El archivo de configuración %1 no se usa: cualquier usuario de la máquina puede modificarlo. Quite ese "
    "permiso a Todos, Usuarios y Usuarios autentificados (Propiedades > Seguridad) o indique otro archivo "
    "con "
    "FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsFolderWorldWritableWindows = QStringLiteral(
    "El archivo de configuración %1 no se usa: cualquier usuario de la máquina puede cambiar la carpeta %2 y "
    "poner otro archivo en su lugar. Quite ese permiso a la carpeta (Propiedades > Seguridad) o indique otro "
    "archivo con FETCH_PUBLISHER_CONFIG o --config.");
// Another account named in the file's or the folder's access list may change it, or who may.
inline const QString settingsFileWritableByAccountWindows = QStringLiteral(
    "El archivo de configuración %1 no se usa: la cuenta %2 puede modificarlo o cambiar sus permisos. "
    "Quítele esos permisos (Propiedades > Seguridad) o indique otro archivo con FETCH_PUBLISHER_CONFIG o "
    "--config.");
inline const QString settingsFolderWritableByAccountWindows = QStringLiteral(
    "El archivo de configuración %1 no se usa: la cuenta %3 puede cambiar lo que guarda la carpeta %2, o sus "
    "permisos, y poner otro archivo en su lugar. Quítele esos permisos a la carpeta (Propiedades > "
    "Seguridad) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.");
inline const QString settingsPasswordWorldReadableWindows = QStringLiteral(
    "El archivo de configuración %1 guarda la contraseña y cualquier usuario de la máquina puede leerlo: "
    "quite ese permiso a Todos, Usuarios y Usuarios autentificados (Propiedades > Seguridad).");
inline const QString stateFolderOpenToOthersWindows = QStringLiteral(
    "otros usuarios pueden modificar la carpeta de estado; déjela solo para su cuenta (Propiedades > "
    "Seguridad)");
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
inline const QString badTableName =
    QStringLiteral("se espera un nombre de tabla de letras, cifras y _ (como mucho 64)");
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
inline const QString publicKeyNoEmptyFile = QStringLiteral(
    "no se pudo crear en %1 el archivo vacío que impide a la biblioteca cliente pedir su clave al servidor "
    "(%2); no se envió nada al servidor");
inline const QString publicKeyEmptyFileUnnamed = QStringLiteral(
    "la carpeta temporal %1 tiene un nombre que la biblioteca cliente no puede abrir (no cabe en la página "
    "de "
    "códigos del sistema), y allí va el archivo vacío que le impide pedir su clave al servidor; no se envió "
    "nada al servidor. Indique otra carpeta temporal con TEMP");
inline const QString publicKeyAtConnect = QStringLiteral("server_public_key_file: %1");
inline const QString socketWithTls =
    QStringLiteral("un socket local no usa TLS: deje vacíos tls_ca_file y tls_fingerprint, o quite socket");
inline const QString socketNotAbsolute = QStringLiteral(
    "la ruta del socket debe ser absoluta (empezar por /): una ruta relativa se busca en la carpeta desde la "
    "que se ejecuta la herramienta, donde cualquiera puede haber puesto otro servidor");

// No server of the list could be used: one line per server, and why.
inline const QString noServerUsable = QStringLiteral("no se pudo usar ningún servidor de la lista: %1");
inline const QString serverRefused = QStringLiteral("%1: %2");
inline const QString serverReadOnly = QStringLiteral("solo admite lecturas (read_only)");
inline const QString serverNotPrimary =
    QStringLiteral("el nodo está fuera del componente primario del clúster (estado %1)");
inline const QString serverNotReady =
    QStringLiteral("el nodo del clúster no está listo para escrituras (%1)");
inline const QString serverPinUnchecked =
    QStringLiteral("no se pudo comprobar su certificado fijado en tls_fingerprint (%1)");
inline const QString listTooManyRows =
    QStringLiteral("la lista de fetch tiene más de %1 filas, más de las que la ventana puede mostrar");
inline const QString listTooMuchText =
    QStringLiteral("los textos de la lista de fetch ocupan más de %1 bytes, más de los que la ventana puede "
                   "guardar");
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

// A library loaded when first needed that could not be loaded: one of the tool's own modules
// (platform/Module.h: the keyring, the download server's check, the TLS pin) or Connector/C. %1 its file, %2
// the system's words. What needed it was not done.
inline const QString moduleUnavailable = QStringLiteral(
    "no se pudo cargar %1, que fetch-publisher necesita para esto (%2); vuelva a instalar fetch-publisher");

// The download server the game's clients fetch RemoteFile from. A problem names the file, the URL asked
// and what the server answered.
inline const QString downloadProblem = QStringLiteral("\"%1\" (%2): %3");
inline const QString downloadProblemNotAsked = QStringLiteral("\"%1\": %2");
inline const QString downloadRight = QStringLiteral("respondió 200 con %1");
inline const QString downloadStatus = QStringLiteral("respondió %1");
inline const QString downloadOtherSize = QStringLiteral("respondió 200 con %1, y la entrada dice %2");
inline const QString downloadNoLength = QStringLiteral(
    "respondió 200 sin Content-Length, así que no se puede comprobar el tamaño (la entrada dice %1)");
inline const QString downloadNoAnswer = QStringLiteral("no respondió en %1 s");
inline const QString downloadTls = QStringLiteral("error de TLS: %1");
inline const QString downloadTooManyRedirects = QStringLiteral("redirige más de %1 veces (la última, a %2)");
inline const QString downloadRedirectLoop = QStringLiteral("redirige en círculo (vuelve a %1)");
inline const QString downloadBadRedirect =
    QStringLiteral("redirige a %1, que no se sigue: solo http y https, y nunca de https a http");
inline const QString downloadNetwork = QStringLiteral("no se pudo preguntar: %1");
inline const QString downloadRedirectedTo = QStringLiteral("%1, tras redirigir a %2");
inline const QString downloadBadName = QStringLiteral(
    "no se preguntó: el nombre no es el de un archivo de la carpeta de download_url (está vacío, es \".\" o "
    "\"..\", o lleva \"/\" o \"\\\")");
inline const QString downloadCaUnusable = QStringLiteral("No se puede usar download_ca_file %1: %2");
inline const QString downloadCaUnreadable =
    QStringLiteral("no se puede leer o no contiene ningún certificado PEM");
inline const QString badDownloadUrl = QStringLiteral(
    "se espera una URL http:// o https:// con nombre de servidor, sin usuario ni contraseña y sin \"?\" ni "
    "\"#\"");

inline const QString downloadReachable = QStringLiteral("el servidor de descargas %1 responde (%2)");
inline const QString downloadUnreachable =
    QStringLiteral("no se puede llegar al servidor de descargas %1: %2");

// A release manifest. Every error names the manifest, the entry (its number from 1, and its file when
// known) and the field.
inline const QString manifestUnreadable = QStringLiteral("No se puede leer el manifiesto %1: %2");
inline const QString manifestNotJson =
    QStringLiteral("Manifiesto %1: no es JSON válido (%2, en el byte %3).");
inline const QString manifestNotObject =
    QStringLiteral("Manifiesto %1: se espera un objeto {\"limit\": …, \"entries\": […]}.");
inline const QString manifestField = QStringLiteral("Manifiesto %1, campo \"%2\": %3");
inline const QString manifestEntry = QStringLiteral("Manifiesto %1, entrada %2: %3");
inline const QString manifestEntryOf = QStringLiteral("Manifiesto %1, entrada %2 (%3): %4");
inline const QString manifestEntryField = QStringLiteral("Manifiesto %1, entrada %2, campo \"%3\": %4");
inline const QString manifestEntryOfFile = QStringLiteral("Manifiesto %1, entrada %2 (%3), campo \"%4\": %5");
inline const QString manifestMissing = QStringLiteral("falta");
inline const QString manifestUnknownField = QStringLiteral("campo desconocido; se admiten %1");
inline const QString manifestExpectsNumber = QStringLiteral("se espera un número entero o un texto");
inline const QString manifestExpectsText = QStringLiteral("se espera un texto");
inline const QString manifestExpectsList = QStringLiteral("se espera una lista de entradas");
inline const QString manifestExpectsObject =
    QStringLiteral("se espera un objeto {\"target\": …, \"file\": …, \"version\": …}");
inline const QString manifestNoEntries = QStringLiteral("la lista está vacía");
inline const QString manifestNoSuchFile = QStringLiteral("no existe el archivo %1");
inline const QString manifestFolder = QStringLiteral("%1 es una carpeta, no un archivo");
inline const QString manifestRepeated = QStringLiteral("es igual que la entrada %1");

// Where the password of check's login came from, in place of a file or variable (%1: the keyring's key).
inline const QString checkPasswordFromKeyring = QStringLiteral("el llavero (%1)");
inline const QString checkPasswordAsked = QStringLiteral("escrita al pedirla");
inline const QString checkPasswordNone = QStringLiteral("ninguna");

inline const QString checkGrantOn = QStringLiteral("%1 en %2.%3");

inline const QString checkChangeLogRefused =
    QStringLiteral("el historial del equipo %1 no admite filas de esta cuenta (%2): publish se rechazaría");
inline const QString checkChangeLogLags = QStringLiteral(
    "las tablas del juego (o %1) no admiten transacciones: cada cambio se anota en el historial del equipo "
    "después de hecho, con lo que quedó en el servidor, y el historial puede quedar atrás si la conexión se "
    "pierde entre los dos");
inline const QString checkChangeLogUnread = QStringLiteral("no se pudo saber si existe %1: %2");

inline const QString checkLockRefused = QStringLiteral(
    "el servidor no concede el bloqueo con nombre '%1' que ordena los cambios (%2): publish y undo se "
    "rechazarían");
inline const QString checkClusterTableNotReplicated = QStringLiteral(
    "%1 no tiene transacciones, y Galera solo replica tablas InnoDB: cada nodo tiene la suya, y los cambios "
    "hechos por dos nodos no se ordenan entre sí. Conviértala a InnoDB");

inline const QString checkLogAccountClaimed = QStringLiteral(
    "en %1 la cuenta de cada fila no la pone el servidor: una cuenta que pueda añadir filas puede "
    "escribirlas "
    "en nombre de otra. El administrador puede hacer que la ponga el servidor con el trigger que da "
    "fetch-publisher log-table --sql");
inline const QString checkLogAccountUnread =
    QStringLiteral("no se pudo probar quién pone la cuenta en %1: %2");

// What stands in the way, and notes.
inline const QString checkConnectFailed = QStringLiteral("no se pudo conectar con %1: %2");
inline const QString checkQuestionFailed =
    QStringLiteral("el servidor no respondió a las preguntas sobre su estado, su cuenta y sus permisos: %1");
inline const QString checkEnginesUnread = QStringLiteral("no se pudo leer el motor de las tablas: %1");
inline const QString checkMissingGrants =
    QStringLiteral("según SHOW GRANTS, a la cuenta %1 le falta %2, que publish necesita");
inline const QString checkRolesNotShown =
    QStringLiteral("la cuenta tiene roles (%1): en MySQL, SHOW GRANTS no muestra sus permisos, así que "
                   "pueden venir de ellos; "
                   "compruébelo con SHOW GRANTS FOR CURRENT_USER() USING …");
inline const QString checkUndoLacks = QStringLiteral("undo necesitaría además DELETE en ") +
                                      TableNames::entries +
                                      QStringLiteral(" (opcional: sin él, undo se rechaza)");
inline const QString checkTableUnreadable = QStringLiteral("no se puede leer %1: %2");
inline const QString checkNoApplicationRow = QStringLiteral("la aplicación %1 no tiene fila en ") +
                                             TableNames::limit +
                                             QStringLiteral(", así que publish no escribiría nada");
inline const QString checkServerReadOnly =
    QStringLiteral("%1 solo admite lecturas (read_only ON), y la cuenta no tiene SUPER, READ_ONLY ADMIN ni "
                   "CONNECTION_ADMIN");
inline const QString checkServerReadOnlyAllowed =
    QStringLiteral("%1 tiene read_only ON; la cuenta puede escribir de todos modos por su permiso %2");
inline const QString checkUnsettledOne = QStringLiteral(
    "hay un cambio anterior en este servidor cuyo resultado se perdió: la próxima publicación lo comprobará "
    "primero y no se enviará. Compruébelo antes con fetch-publisher show");
inline const QString checkUnsettled = QStringLiteral(
    "hay %1 cambios anteriores en este servidor cuyo resultado se perdió: la próxima publicación los "
    "comprobará primero y no se enviará. Compruébelos antes con fetch-publisher show");

inline const QString checkUndecided = QStringLiteral(
    "no se pudo saber cómo terminó un cambio anterior en este servidor cuyo resultado se perdió (se dijo al "
    "comprobarlo); su registro se conserva en %1 y no se vuelve a comprobar: bórrelo cuando lo haya "
    "comprobado");

// The password: where it is looked for, the most personal place first, and the desktop's keyring. Never its
// value in any of them. %1 is the account and server, user@host:port/database.
inline const QString passwordNowhere = QStringLiteral(
    "no hay contraseña para %1, y no se puede preguntar: la entrada estándar no es un terminal. Se busca, "
    "por "
    "este orden, en la variable FETCH_PUBLISHER_PASSWORD; en password del archivo de --config o "
    "FETCH_PUBLISHER_CONFIG, o del archivo de configuración del usuario; en el llavero de la sesión "
    "(guárdela con fetch-publisher password set); y en password del archivo de configuración del sistema.");
inline const QString passwordNotGiven = QStringLiteral("no se escribió la contraseña de %1.");

// %2: why the keyring could not be used, with what to do.
inline const QString keyringSkipped = QStringLiteral("No se pudo leer del llavero la contraseña de %1: %2. "
                                                     "Se sigue con el siguiente lugar donde puede estar.");
inline const QString keyringLocked = QStringLiteral(
    "el llavero está bloqueado. Desbloquéelo (lo desbloquea el inicio de sesión del escritorio, o la "
    "aplicación Contraseñas y claves) y vuelva a intentarlo");
// The places a password may be given in without a keyring.
inline const QString passwordOtherWays = QStringLiteral(
    "en la variable FETCH_PUBLISHER_PASSWORD, o en password de su archivo de configuración "
    "(~/.config/fetch-publisher/fetch-publisher.conf, que solo usted pueda leer) o del que indique --config");
inline const QString keyringMissing = QStringLiteral("%1. Inicie sesión en un escritorio con llavero (GNOME "
                                                     "Keyring, KWallet, o KeePassXC con Secret Service), "
                                                     "o dé la contraseña de otro modo: ") +
                                      passwordOtherWays;
inline const QString keyringNoLibsecret =
    QStringLiteral("falta la biblioteca libsecret, con la que se llega al llavero: instale el paquete "
                   "libsecret-1-0 (sudo "
                   "apt install libsecret-1-0), y mientras tanto dé la contraseña de otro modo: ") +
    passwordOtherWays;
inline const QString keyringBusClosed =
    QStringLiteral("la sesión de D-Bus se cerró mientras se preguntaba al llavero");
inline const QString keyringNoSessionBus =
    QStringLiteral("no hay sesión de D-Bus (DBUS_SESSION_BUS_ADDRESS) en la que buscar un llavero");
inline const QString keyringNoService =
    QStringLiteral("en la sesión no hay ningún servicio de llavero (Secret Service ni KWallet)");
inline const QString keyringRefused = QStringLiteral("el llavero no lo permitió (%1)");
inline const QString keyringNoAnswer = QStringLiteral(
    "el llavero no respondió en %1 s (connect_timeout). Compruebe que el llavero de la sesión funciona, o "
    "desbloquéelo si pide su contraseña");
inline const QString keyringKeptEntry =
    QStringLiteral("el llavero dijo que la había borrado, pero la sigue guardando");
inline const QString keyringKeyRefused =
    QStringLiteral("El servidor rechazó la contraseña guardada en el llavero para %1: guarde la correcta con "
                   "fetch-publisher password set.");
inline const QString keyringNotSaved =
    QStringLiteral("La contraseña de %1 sirvió, pero no se guardó en el llavero: %2.");

// What to do about a failure: the line after its message, in the window and on the command line. %1 is the
// server (host:port, or the socket), %2 the database.
inline const QString hintCannotConnect = QStringLiteral(
    "No hay servidor en %1 o no acepta conexiones: compruebe que está en marcha, que host y port (o socket) "
    "de la configuración son los suyos y que ningún cortafuegos lo impide.");
inline const QString hintUnknownHost = QStringLiteral(
    "No se encuentra la dirección del servidor %1: compruebe host en la configuración y que esta máquina "
    "resuelve ese nombre.");
inline const QString hintLost = QStringLiteral(
    "La conexión con %1 se cortó, o el servidor no respondió a tiempo (connect_timeout, read_timeout): "
    "compruebe que en esa dirección escucha el servidor de la base de datos y que la red no corta la "
    "conexión.");
inline const QString hintAccessDenied = QStringLiteral(
    "%1 no acepta el usuario o la contraseña: revise user y password en la configuración. Si son correctos, "
    "quizá la cuenta no exista para la dirección de esta máquina, o exija TLS (tls_ca_file o "
    "tls_fingerprint).");
// %2: where the password came from (passwordPlace…).
inline const QString hintAccessDeniedFrom = QStringLiteral(
    "%1 no acepta el usuario o la contraseña: revise user en la configuración y %2. Si son correctos, quizá "
    "la cuenta no exista para la dirección de este equipo, o exija TLS (tls_ca_file o tls_fingerprint).");
inline const QString passwordPlaceVariable = QStringLiteral("la contraseña de la variable de entorno %1");
inline const QString passwordPlaceFile = QStringLiteral("la contraseña de %1, línea %2");
inline const QString passwordPlaceKeyring = QStringLiteral("la contraseña guardada en el llavero para %1");
inline const QString passwordPlaceAsked = QStringLiteral("la contraseña que escribió");

inline const QString hintHostNotAllowed = QStringLiteral(
    "%1 no admite conexiones de esta cuenta desde esta máquina: pida al administrador una cuenta para la "
    "dirección de esta máquina.");
inline const QString hintHostBlocked = QStringLiteral(
    "%1 bloqueó esta máquina tras muchos errores de conexión: pida al administrador que lo desbloquee "
    "(FLUSH HOSTS, o mariadb-admin flush-hosts).");
inline const QString hintNoDatabase =
    QStringLiteral("%1 no tiene la base de datos %2: revise database en la configuración.");
inline const QString hintDatabaseDenied =
    QStringLiteral("La cuenta no tiene permisos en la base de datos %2 de %1: pida al administrador GRANT "
                   "SELECT, INSERT ON %2.") +
    TableNames::entries + QStringLiteral(" y GRANT SELECT, UPDATE ON %2.") + TableNames::limit +
    QStringLiteral(".");
inline const QString hintUndoNeedsDelete = QStringLiteral("Deshacer necesita el permiso DELETE en ") +
                                           TableNames::entries +
                                           QStringLiteral(": pida al administrador GRANT DELETE ON %2.") +
                                           TableNames::entries + QStringLiteral(" para esta cuenta en %1.");
// %3 the statement (INSERT, UPDATE...), %4 the table.
inline const QString hintCommandDenied = QStringLiteral(
    "La cuenta no tiene en %1 el permiso %3 sobre %4: pida al administrador GRANT %3 ON %2.%4 para esta "
    "cuenta.");
inline const QString hintLockWait = QStringLiteral(
    "Otra sesión tiene bloqueada la fila en %1 (otra publicación en curso, o una transacción abierta en "
    "otra herramienta): espere a que termine y vuelva a intentarlo.");
inline const QString hintTls = QStringLiteral(
    "No se pudo establecer TLS con %1: compruebe que el servidor tiene TLS activo y que su certificado lo "
    "firma la CA de tls_ca_file y nombra el host, o fije el certificado con tls_fingerprint.");
inline const QString hintTlsRequired = QStringLiteral(
    "%1 solo admite conexiones con TLS: indique tls_ca_file o tls_fingerprint en la configuración.");
inline const QString hintPasswordExpired = QStringLiteral(
    "La contraseña de la cuenta caducó en %1: pida al administrador que la renueve y ponga la nueva en "
    "password.");
inline const QString hintAccountLocked = QStringLiteral(
    "La cuenta está bloqueada en %1: pida al administrador que la desbloquee (ALTER USER … ACCOUNT "
    "UNLOCK).");
inline const QString hintAuthMethod = QStringLiteral(
    "%1 pide para esta cuenta un método de acceso que la herramienta no admite: pida al administrador "
    "mysql_native_password, caching_sha2_password o ed25519.");
inline const QString hintTooManyConnections = QStringLiteral(
    "%1 no admite más conexiones ahora (en total o de esta cuenta): vuelva a intentarlo en un momento.");
// While a connection waits: the window's status bar, and a line on the command line's standard error.
inline const QString connectingTo = QStringLiteral("Conectando con %1…");

// A file that cannot be used: the path and why. In the window, the line after "No se pudo obtener
// información del archivo."; on the command line, after the option.
inline const QString fileProblem = QStringLiteral("%1: %2");

inline const QString fileNoName = QStringLiteral("no se indicó ningún archivo");
inline const QString fileAbsent = QStringLiteral("no existe");
inline const QString fileIsFolder = QStringLiteral("es una carpeta, no un archivo");
inline const QString fileNoPermission = QStringLiteral(
    "su cuenta no tiene permiso para llegar a él (alguna carpeta de la ruta no la deja pasar)");
inline const QString fileSizeBeyondLimit =
    QStringLiteral("ocupa %1 bytes, y la lista de fetch admite como mucho 2147483647 bytes (menos de 2 GiB)");

// A RemoteFile no download server can hold: %1 the name (control characters as <U+000A>), %2 the rule.
inline const QString remoteFileRefused = QStringLiteral(
    "el nombre de archivo \"%1\" no se puede publicar como RemoteFile: %2. Ningún servidor de descargas "
    "puede servirlo con ese nombre; cámbielo.");

inline const QString remoteFileSlash = QStringLiteral("contiene \"/\"");
inline const QString remoteFileBackslash = QStringLiteral("contiene \"\\\"");
inline const QString remoteFileDots = QStringLiteral("es \".\" o \"..\"");
inline const QString remoteFileControl = QStringLiteral("contiene un carácter de control (%1)");
inline const QString remoteFileNotUtf8 = QStringLiteral("no es texto UTF-8 válido");
// A RemoteFile the game's Windows clients cannot keep, or that a reader would take for another name: %1 the
// name, %2 the rule.
inline const QString remoteFileRefusedForClients =
    QStringLiteral("el nombre de archivo \"%1\" no se puede publicar como RemoteFile: %2; cámbielo.");
inline const QString remoteFileInvisible = QStringLiteral(
    "contiene un carácter que no se ve o que cambia la dirección del texto (%1): dos nombres que se leen "
    "igual serían archivos distintos");
inline const QString remoteFileWindowsCharacter =
    QStringLiteral("contiene \"%1\", que Windows no admite en un nombre de archivo (< > : \" | ? *)");
inline const QString remoteFileWindowsDevice = QStringLiteral(
    "\"%1\" es un nombre de dispositivo de Windows (CON, PRN, AUX, NUL, COM0-9, LPT0-9, con cualquier "
    "extensión): los clientes del juego en Windows no pueden guardar un archivo con ese nombre");
inline const QString remoteFileTrailingDot = QStringLiteral(
    "acaba en un punto, que Windows quita del nombre: los clientes del juego lo guardarían con el nombre de "
    "otro archivo");
inline const QString remoteFileTrailingSpace = QStringLiteral(
    "acaba en un espacio, que Windows quita del nombre: los clientes del juego lo guardarían con el nombre "
    "de otro archivo");
inline const QString remoteFileNotNfc = QStringLiteral(
    "no está en la forma normalizada de Unicode (NFC), sino escrito con caracteres que se combinan: se ve "
    "igual que \"%1\", que es como debe escribirse, y sería otro archivo");

// A name typed that is not one, and the names it is nearest to, as git suggests them.
inline const QString didYouMean = QStringLiteral(" ¿Quiso decir %1?");
// One of several, as a sentence says it: "a, b o c".
inline const QString listOr = QStringLiteral(" o ");

inline const QString badTarget =
    QStringLiteral("destino \"%1\" no válido: use root, avatar, graphics o sound");

} // namespace Texts

#pragma once

#include "store/TableNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

// The texts the core says, and those both front ends say: each text the operator sees is in one place,
// here, in cli/CliTexts.h (the command line's own) or in app/WindowTexts.h (the window's own).
namespace Texts {

// A text of the catalogue: its UTF-16 characters in the program's read-only data, made by the compiler, so
// no file that includes the catalogue runs code at start to make its texts (with a QString each, every such
// file ran some 70 KB of it, which made up most of the executable). Used as the QString it stands for,
// which refers to those characters without copying them.
class Text {
public:
    constexpr Text() = default;
    template <std::size_t size>
    consteval Text(const char16_t (&characters)[size]) // implicit: the literal is the text
        : characters_(characters)
        , size_(static_cast<qsizetype>(size) - 1)
    {}
    operator QString() const { return toString(); }
    QString toString() const
    {
        return QString::fromRawData(reinterpret_cast<const QChar*>(characters_), size_);
    }
    template <typename... Arguments> QString arg(Arguments&&... arguments) const
    {
        return toString().arg(std::forward<Arguments>(arguments)...);
    }
    constexpr bool isEmpty() const { return size_ == 0; }
    constexpr qsizetype size() const { return size_; }
    QByteArray toUtf8() const { return toString().toUtf8(); }
    friend QString operator+(const Text& text, const QString& more) { return text.toString() + more; }
    friend QString operator+(const QString& before, const Text& text) { return before + text.toString(); }
    friend QString operator+(const Text& text, const Text& more) { return text.toString() + more.toString(); }
    friend QString operator+(const Text& text, QChar more) { return text.toString() + more; }
    friend bool operator==(const Text& text, const QString& other) { return text.toString() == other; }

private:
    const char16_t* characters_ = u"";
    qsizetype size_ = 0;
};

// A count and its noun, as Spanish says them: singular for one ("1 entrada"), plural otherwise ("0
// entradas", "3 entradas"), and a sentence of its own for none where one is given.
struct Counted {
    Text one;
    Text many;
    Text none = {};
    QString of(qint64 count) const
    {
        if (count == 0 && !none.isEmpty())
            return none;
        return (count == 1 ? one : many).arg(count);
    }
};
inline constexpr Counted countOfIdentical{u"%1 igual", u"%1 iguales"};
inline constexpr Counted countOfIdenticalEntries{u"%1 entrada igual", u"%1 entradas iguales"};
inline constexpr Counted countOfEntries{u"%1 entrada", u"%1 entradas"};

inline constexpr Counted countOfBytes{u"%1 byte", u"%1 bytes"};

// host:port/database, or socket/database; never the password
inline constexpr Text statusServer = u"Servidor: %1";

// Controls
inline constexpr Text targetRoot = u"Carperta Raiz";
inline constexpr Text targetAvatar = u"Avatar.xfs";
inline constexpr Text targetGraphics = u"graphics.xfs";
inline constexpr Text targetSound = u"Sound.xfs";

inline constexpr Text labelRemoteFile = u"RemoteFile";

inline constexpr Text noVersionLimit = u"No se encontró el valor de VersionLimit.";
inline constexpr Text readFailed = u"Error al realizar la consulta: ";

inline constexpr Text fileLookupFailed = u"No se pudo obtener información del archivo.";
inline constexpr Text fileTooLarge =
    u"El archivo ocupa %1 bytes: el tamaño máximo que admite la lista de fetch es 2147483647 bytes "
    "(menos de 2 GiB). No se modificó ningún campo.";

// Publishing
inline const QString inserted =
    QStringLiteral("Registro insertado correctamente en ") + TableNames::entries + QStringLiteral(".");
inline const QString limitUpdated =
    QStringLiteral("VersionLimit actualizado correctamente en ") + TableNames::limit + QStringLiteral(".");
inline constexpr Text publishFailed = u"Error al realizar la operación: ";
inline constexpr Text notValidInteger = u"'%1' is not a valid integer value";
inline const QString noApplicationRow = QStringLiteral("la aplicación %1 no tiene fila en ") +
                                        TableNames::limit + QStringLiteral("; no se publicó nada.");
// A statement has waited a second for another session's lock on the limit's row. %1 the server, %2 the
// seconds it waits at most; lockWaitingFor: %1 whose session, %2 the server, %3 the seconds.
inline constexpr Text lockWaiting =
    u"Esperando a que otra sesión suelte su bloqueo de la fila de VersionLimit de la aplicación 701 en %1 "
    "(otra publicación en curso, o una transacción abierta en una consola); se espera como mucho %2 s (la "
    "mitad de read_timeout)…";
inline constexpr Text lockWaitingFor =
    u"Esperando a que %1 suelte su bloqueo de la fila de VersionLimit de la aplicación 701 en %2; se espera "
    "como mucho %3 s (la mitad de read_timeout)…";
// The same for the change lock, which every change holds from its first check to its last write:
// changeLockWaiting: %1 the server, %2 the lock's name, %3 the seconds; changeLockWaitingFor: %1 whose
// session, %2 the lock's name, %3 the server, %4 the seconds.
inline constexpr Text changeLockWaiting =
    u"Esperando a que termine otro cambio en curso en %1 (una publicación o una anulación de otro operador o "
    "de otra herramienta, que tiene el bloqueo %2); se espera como mucho %3 s (la mitad de read_timeout)…";
inline constexpr Text changeLockWaitingFor =
    u"Esperando a que %1 suelte el bloqueo %2 en %3 (otro cambio en curso); se espera como mucho %4 s (la "
    "mitad de read_timeout)…";
inline constexpr Text lockHolderSession = u"la sesión %1 del servidor";
// %1 the session's id, %2 its account, %3 where it came from, %4 seconds in its present state.
inline constexpr Text lockHolderAccount =
    u"la sesión %1 del servidor (cuenta %2, desde %3, así desde hace %4 s)";
// An interruption of a command-line run (%1: Ctrl+C, SIGTERM, SIGHUP).
inline constexpr Text interruptedNothingSent =
    u"fetch-publisher: orden interrumpida (%1): no se envió ningún cambio al servidor.";
inline constexpr Text interruptedCutting =
    u"fetch-publisher: orden interrumpida (%1) mientras se enviaba un cambio: se corta la sesión con el "
    "servidor, y a continuación se dice qué tiene.";
inline constexpr Text interruptedAgain =
    u"fetch-publisher: orden interrumpida otra vez (%1): no se comprobó qué tiene el servidor; compruébelo "
    "con fetch-publisher show antes de volver a enviar el cambio.";
// In place of the lost connection's own words.
inline constexpr Text interruptedReason = u"se interrumpió la orden (%1)";
inline constexpr Text interruptedNotPublished = u"%1 antes de confirmar el cambio: no se publicó nada.";
inline constexpr Text interruptedNotUndone = u"%1 antes de confirmar el cambio: no se deshizo nada.";
inline constexpr Text commitOutcomeUnknown =
    u"se perdió la conexión al confirmar la publicación (%1); no se sabe si quedó guardada. La próxima "
    "conexión lo comprobará en el servidor y se lo dirá (\"Obtener datos\" o fetch-publisher show) antes de "
    "volver a "
    "publicar.";

// A publish that failed after something was written on tables that cannot roll back: what stayed, as
// read back from the server. The last %1 is the server's reason.
inline const QString applicationRowGone =
    QStringLiteral("la aplicación %1 ya no tiene fila en ") + TableNames::limit;
inline constexpr Text nothingStayed = u"%1; se comprobó en el servidor que no quedó nada escrito.";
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
inline constexpr Text bothStayed =
    u"la entrada y el nuevo VersionLimit quedaron escritos, aunque el servidor informó: %1";
inline constexpr Text cannotVerify =
    u"%1. No se pudo comprobar qué quedó escrito (%2): compruébelo (\"Obtener datos\" o "
    "fetch-publisher show) antes de "
    "volver a publicar.";
inline constexpr Text noValue = u"(sin fila)";
// Another change held the server's change lock for as long as the tool waits: %1 the server, %2 seconds.
inline constexpr Text changeLockBusy =
    u"no se escribió nada: en %1 hay otro cambio en curso (una publicación o una anulación de otro operador "
    u"o "
    "de otra herramienta) que no terminó en %2 s. Vuelva a intentarlo cuando termine.";
// A cluster node, or another session, wrote the same row at the same moment; the server undid this one.
inline constexpr Text publishConflict =
    u"otra escritura simultánea en el servidor chocó con esta publicación y el servidor la deshizo (%1); no "
    "se "
    "publicó nada. Lea los datos de nuevo (\"Obtener datos\" o fetch-publisher show) y vuelva a publicar.";

// What a release kept on tables without transactions, when only some of its entries stayed.
inline constexpr Text entriesOf = u"%1 de sus %2 entradas (%3)";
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
inline constexpr Text hazardRepeatedEntry = u"la entrada \"%1\" aparece %2 veces en la publicación";
inline constexpr Text hazardLowerLimit = u"el nuevo VersionLimit es menor que el actual (%1 → %2)";
inline constexpr Text hazardsFound = u"en %1, %2";

// Undo: the last change of this account taken back, while nothing came after it.
inline constexpr Text undoFailed = u"Error al deshacer: ";

inline constexpr Text undoEntry = u"\"%1\" (FileVersion %2, FileSize %3)";
inline constexpr Text undoWhat = u"%1; VersionLimit %2 → %3";

inline constexpr Text undone = u"Publicación deshecha: %1.";

inline constexpr Text undoNothing = u"no hay nada que deshacer en %1: el historial %2 no tiene "
                                    "ninguna publicación suya que quedara guardada y no "
                                    "se haya deshecho ya.";
inline constexpr Text undoNoTeamLog =
    u"%1 no tiene el historial del equipo (la tabla %2), así que un cambio no se puede nombrar por su id; "
    "fetch-publisher undo sin --change deshace el último cambio de esta cuenta.";
inline constexpr Text undoNoSuchChange = u"no hay ningún cambio %1 en el historial del equipo de %2.";
inline constexpr Text undoOfAnUndo =
    u"ese cambio es una anulación (%1); no se deshace una anulación: publique de nuevo.";
inline constexpr Text undoNoLimitBefore =
    u"la última publicación (%1) no se puede deshacer: no se sabe qué VersionLimit había antes de ella.";
// An undo refused because something came after the change: %1 the server, %2 what differs.
inline constexpr Text undoChangedSince = u"no se deshizo nada: después de ese cambio algo más cambió en %1 "
                                         u"(%2). Deshacerlo ahora quitaría también "
                                         "lo que vino después; si aún hace falta, hágalo a mano.";
inline constexpr Text undoLimitNow = u"VersionLimit ya no es %1 sino %2";
// %1 the server, %2 the change that came after (who, when, from where, what).
inline constexpr Text undoLaterChange =
    u"no se deshizo nada: en %1 vino después otro cambio que sigue en pie: %2. Deshacer este ahora quitaría "
    "también lo que aquel dejó; deshaga antes aquel, o hágalo a mano.";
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
inline constexpr Text undoListUnknown =
    u"no se deshizo nada: el historial no guarda cómo dejó ese cambio la lista de fetch (se hizo con una "
    "versión anterior, o su confirmación se perdió y se comprobó después), así que no se puede saber si algo "
    "cambió después. Si aún hace falta, deshágalo a mano.";
// %1: the undo that took it back (who, when, from where, what).
inline const QString undoAlreadyUndone =
    QStringLiteral("no se deshizo nada: ese cambio ya se deshizo (%1), y un cambio se deshace una sola vez. "
                   "Si lo que dejó volvió a ") +
    TableNames::entries + QStringLiteral(", quítelo a mano.");
inline constexpr Text undoListOlderGuard =
    u"no se deshizo nada: ese cambio se hizo con una versión anterior, cuyo resumen de la lista de fetch no "
    "ve todo cambio (un valor NULL, dos valores que leídos juntos dan el mismo texto), así que no se puede "
    "saber si algo cambió después. Si aún hace falta, deshágalo a mano.";
inline constexpr Text undoPartUnknown =
    u"no se deshizo nada: ese cambio quedó escrito solo en parte, y el historial no dice qué parte (se hizo "
    "con una versión anterior). Si aún hace falta, deshágalo a mano.";
inline constexpr Text undoLeftNothing =
    u"no se deshizo nada: ese cambio no dejó nada en el servidor que deshacer.";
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
inline constexpr Text pendingDescription = u"%1 con VersionLimit %2, del %3";
inline constexpr Text pendingSaved = u"La publicación anterior (%1) sí quedó guardada.";
inline constexpr Text pendingNotSaved =
    u"La publicación anterior (%1) no quedó guardada; puede publicarla de nuevo.";
inline constexpr Text pendingAmbiguous =
    u"No se puede saber si la publicación anterior (%1) quedó guardada: hay %2 (antes había "
    "%3) y VersionLimit vale %4 (antes %5; la publicación lo ponía en %6). Compruébelo antes de volver a "
    "publicar.";
inline constexpr Text quoted = u"\"%1\"";
inline constexpr Text andMore = u"\"%1\" y %2 más";
inline constexpr Text identicalCount = u"\"%1\": %2 (antes %3)";
inline constexpr Text pendingAmbiguousMany =
    u"No se puede saber si el cambio anterior (%1) quedó guardado: %2; VersionLimit vale %3 "
    "(antes %4; el cambio "
    "lo ponía en %5). Compruébelo antes de volver a publicar.";
// The server shows what the change would leave, which another change just like it would leave too. %1 the
// change (lostPublish...), %2 the equal entries now and before, %3 the limit now, %4 why nothing decides.
inline constexpr Text pendingIndistinct =
    u"No se puede saber cómo terminó %1: el servidor tiene lo que dejaría (%2; VersionLimit %3), pero eso "
    "pudo dejarlo también otro cambio igual, y %4. Compruébelo antes de volver a publicar.";
inline constexpr Text lostPublish = u"la publicación anterior (%1)";
inline constexpr Text lostUndo = u"la anulación anterior (%1)";
inline constexpr Text pendingNoLogProof =
    u"sin una fila del historial del equipo escrita en su propia transacción no hay cómo distinguirlos";
inline constexpr Text pendingLogNoProof =
    u"el historial del equipo no lo prueba: no tiene su fila, ni la que había antes de él (se vació o se "
    "creó de nuevo)";
inline constexpr Text pendingRecordKept =
    u" El registro del cambio se conserva en %1 y no se vuelve a comprobar: bórrelo cuando lo haya "
    "comprobado.";
inline constexpr Text pendingUndoSaved = u"La anulación anterior (%1) sí se hizo.";
inline constexpr Text pendingUndoNotSaved =
    u"La anulación anterior (%1) no se hizo; puede intentarla de nuevo.";
inline constexpr Text pendingUndoCheckFailed =
    u"No se pudo comprobar si la anulación anterior (%1) se hizo: %2. Se comprobará en la próxima conexión.";
inline constexpr Text pendingCheckFailed =
    u"No se pudo comprobar si la publicación anterior (%1) quedó guardada: %2. Se comprobará en la próxima "
    "conexión; no vuelva a publicarla antes.";
inline constexpr Text pendingUnreadable = u"No se puede leer el registro de la publicación pendiente %1: %2";
inline constexpr Text pendingDamaged = u"el contenido está dañado";
inline constexpr Text recordNotSaved =
    u"no se pudo guardar en %1 el registro de la publicación en curso (%2), y sin él no se envía nada; no se "
    "publicó nada.";
inline constexpr Text pendingNotRemoved =
    u"No se pudo borrar el registro de la publicación %1 (%2); la próxima conexión volverá a comprobarla.";

// The team's change log. A change as the operator reads it: %1 who, %2 their machine, %3 the front end, %4
// the database account, %5 when, %6 what, %7 → %8 the limit, %9 its id.
inline constexpr Text changeDescription =
    u"%1 en %2 (%3, cuenta %4), %5: %6, VersionLimit %7 → %8 (cambio %9)";
inline constexpr Text changeWhatUndo = u"deshizo %1";
inline constexpr Text frontEndWindow = u"ventana";
inline constexpr Text frontEndCommandLine = u"línea de comandos";

// The window: its status bar after each read, and Ctrl+H.
inline constexpr Text statusNewestChange = u"Último cambio: %1 en %2, %3: %4, %5 → %6";

// The history's table, in the window (Ctrl+H) and on the command line; its JSON keeps the journal's keys.
inline constexpr Text historyColumnTime = u"Fecha (UTC)";
inline constexpr Text historyColumnOperator = u"Operador";
inline constexpr Text historyColumnAccount = u"Cuenta";
inline constexpr Text historyColumnServer = u"Servidor";
inline constexpr Text historyColumnFrontEnd = u"Desde";
inline constexpr Text historyColumnAction = u"Acción";
inline constexpr Text historyColumnOutcome = u"Resultado";
inline constexpr Text historyColumnChange = u"Cambio";
inline constexpr Text historyColumnMessage = u"Mensaje";
inline constexpr Text historyFromWindow = u"ventana";
inline constexpr Text historyFromCommandLine = u"comandos";
inline constexpr Text historyPublish = u"publicación";
inline constexpr Text historyRelease = u"release";
inline constexpr Text historyUndo = u"anulación";
inline constexpr Text historyPublished = u"publicado";
inline constexpr Text historyUndone = u"deshecho";
inline constexpr Text historyOutcomeFailed = u"falló";
inline constexpr Text historyUnknown = u"no se sabe";
inline constexpr Text historyPartlyWritten = u"a medias";
inline constexpr Text historyLimits = u"%1 → %2";
inline constexpr Text historyNotKnown = u"-";
// A record made before the journal wrote down the database account.
inline constexpr Text historyAccountNotRecorded = u"(sin anotar)";

inline constexpr Text historyTeamSource = u"%1 en %2";

// fetch-publisher log-table --sql: SQL comments, for the administrator.
inline constexpr Text logTableSqlHeader =
    u"-- El historial del equipo de Fetch Publisher en la base de datos %1 (tabla %2). Ejecútelo como "
    "administrador;\n-- la herramienta nunca crea ni modifica la tabla.";
inline constexpr Text logTableSqlTriggerNote =
    u"-- La cuenta de cada fila la pone el servidor, no el cliente que la añade: USER() es el usuario y la "
    "máquina desde\n-- la que entró (dentro de un trigger, CURRENT_USER() sería quien lo creó).";
// log-table --sql with the account as the server names it (CURRENT_USER()).
inline constexpr Text logTableSqlGrantNoteAccount =
    u"-- Solo leer y añadir filas: ninguna cuenta de la herramienta puede reescribir el historial. La "
    u"cuenta, "
    "como la\n-- nombra el servidor (CURRENT_USER()); repítalo para cada cuenta que publique.";
// A name log-table --sql cannot write so that every server and client reads it as itself. %1 what it names.
inline constexpr Text logTableDatabase = u"el nombre de la base de datos";
inline constexpr Text logTableAccount = u"el usuario de la cuenta";
inline constexpr Text logTableHost = u"el host de la cuenta";
inline constexpr Text logTableNameEmpty =
    u"no se puede escribir el SQL del historial del equipo: %1 está vacío";
inline constexpr Text logTableNameUnsafe =
    u"no se puede escribir el SQL del historial del equipo: %1, \"%2\", contiene %3, que un cliente de "
    "MySQL o MariaDB leería de otro modo; use un nombre sin caracteres de control ni barras invertidas";

inline constexpr Text logTableSqlGrantNote =
    u"-- Solo leer y añadir filas: ninguna cuenta de la herramienta puede reescribir el historial. Ponga el "
    "host de la\n-- cuenta como lo nombra SHOW GRANTS ('%' vale para cualquiera), y repítalo para cada "
    "cuenta "
    "que publique.";

inline constexpr Text changeLogNotWritten =
    u"El cambio quedó hecho, pero no se pudo anotar en el historial del equipo (%1): %2";
inline constexpr Text changeLogOwed =
    u"Se anotará en la próxima conexión, y hasta entonces no se envía ningún otro cambio.";
// A change whose row the log could not take then: %1 the change, %2 why.
inline constexpr Text owedRowNotWritten =
    u"El cambio anterior (%1) quedó hecho, pero su fila del historial del equipo aún no se "
    "pudo escribir (%2): "
    "se intentará en la próxima conexión, y hasta entonces no se envía ningún otro cambio.";
inline constexpr Text owedRowWritten = u"El cambio anterior (%1) se anotó ahora en el historial del equipo.";
// The row was there already: a run wrote it and ended before it could forget it.
inline constexpr Text owedRowFound = u"El cambio anterior (%1) ya estaba anotado en el historial del equipo.";

// The publish journal.
inline constexpr Text journalNotWritten = u"No se pudo escribir el historial de publicaciones (%1): %2";
inline constexpr Text journalUnreadable = u"No se puede leer el historial de publicaciones %1: %2";
inline constexpr Text cannotCreateFolder = u"no se pudo crear la carpeta: %1";
inline constexpr Text stateFolderNotAFolder = u"la carpeta de estado no es una carpeta";
inline constexpr Text stateFolderIsLink =
    u"la carpeta de estado es un enlace; debe ser una carpeta de su cuenta";
inline constexpr Text stateFolderOwnedByAnother = u"la carpeta de estado pertenece a otra cuenta (%1)";
inline constexpr Text stateFolderOpenToOthers =
    u"otros usuarios pueden modificar la carpeta de estado; déjela solo para su cuenta (chmod 700)";
inline constexpr Text journalLocked = u"otro proceso lo tiene bloqueado desde hace más de 5 segundos";
// The state folder, %1.
inline constexpr Text diskFull = u"no queda espacio en el disco de %1";
inline constexpr Text lockNotAllowed = u"su cuenta no puede crear el archivo de bloqueo en %1";
inline constexpr Text lockNotMade = u"no se pudo crear el archivo de bloqueo en %1";
inline constexpr Text journalTailRepaired =
    u"La última línea del historial de publicaciones (%1) estaba cortada por una escritura anterior que "
    "falló; se dejó como estaba y este registro se escribió en una línea nueva.";

// The server wants the whole password (a SHA-2 login) and this session can neither carry it inside verified
// TLS nor encrypt it with a pinned key: none of it was sent.
inline constexpr Text unprotectedPassword =
    u"el servidor pide la contraseña completa (caching_sha2_password o sha256_password) y esta conexión no "
    "puede protegerla, así que no se envió. Active TLS verificado con tls_ca_file o tls_fingerprint, o fije "
    "la clave pública RSA del servidor con server_public_key_file; o bien configure la cuenta en el servidor "
    "con mysql_native_password.";

// The server's certificate is not the one pinned by its fingerprint; the login was never sent.
inline constexpr Text tlsPinMismatch =
    u"el certificado del servidor no es el fijado en tls_fingerprint (el servidor mostró SHA-256 "
    "%1); no se envió nada.";

// The pinned certificate could not be seen; nothing of the login was sent.
inline constexpr Text pinNoConnection =
    u"no se pudo conectar con %1 para comprobar el certificado fijado en tls_fingerprint (%2); no se envió "
    "nada.";
inline constexpr Text pinNoAnswer =
    u"%1 no respondió dentro de connect_timeout, así que no se pudo comprobar el certificado fijado en "
    "tls_fingerprint; no se envió nada.";
inline constexpr Text pinNoTls = u"%1 no ofrece TLS, y tls_fingerprint lo exige; no se envió nada.";
inline constexpr Text pinHandshakeFailed = u"no se pudo completar el saludo TLS con %1 para comprobar el "
                                           u"certificado fijado en tls_fingerprint (%2); "
                                           "no se envió nada.";

// Settings. Never a value of the password in any of them.
inline constexpr Text settingsFileUnreadable = u"No se puede leer el archivo de configuración %1: %2. %3";
inline constexpr Text settingsFileAbsent = u"no existe";
inline constexpr Text settingsFileIsFolder = u"es una carpeta, no un archivo";
inline constexpr Text settingsFileNoPermission = u"su cuenta no tiene permiso para leerlo";
// %1 the system file, %2 why this account cannot read it.
inline constexpr Text systemSettingsSkipped =
    u"No se leyó el archivo de configuración del sistema %1 (%2): se usa la configuración de su cuenta, que "
    "nombra el servidor.";
inline constexpr Text settingsAskForGroup =
    u"Pida al administrador que añada su cuenta al grupo fetch-publisher, o indique otro archivo con "
    "FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsNameAnotherFile =
    u"Corrija la ruta o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFileWorldWritable =
    u"El archivo de configuración %1 no se usa: cualquier usuario del sistema puede modificarlo. Quite ese "
    "permiso (chmod o-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFileGroupWritable =
    u"El archivo de configuración %1 no se usa: los miembros de su grupo pueden modificarlo. Quite ese "
    "permiso (chmod g-w) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFileOwnedByAnother =
    u"El archivo de configuración %1 no se usa: pertenece a otra cuenta (%2), que podría cambiarlo. Use un "
    "archivo de su cuenta o del administrador, o indique otro con FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFolderWorldWritable =
    u"El archivo de configuración %1 no se usa: cualquier usuario del sistema puede cambiar la carpeta %2 y "
    "poner otro archivo en su lugar. Quite ese permiso a la carpeta (chmod o-w) o indique otro archivo con "
    "FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFolderOwnedByAnother =
    u"El archivo de configuración %1 no se usa: su carpeta %2 pertenece a otra cuenta (%3), que podría poner "
    "otro archivo en su lugar. Indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFolderUnreachable = u"su cuenta no puede entrar en la carpeta %1";
inline constexpr Text settingsFileNotRegular = u"no es un archivo normal";
inline constexpr Text settingsNulInValue =
    u"Configuración (%1): el valor de \"%2\" contiene un carácter nulo.";
inline constexpr Text clientCertificateWithoutVerification =
    u"un certificado de cliente solo se envía a un servidor verificado: indique también tls_ca_file o "
    "tls_fingerprint";
inline constexpr Text clientKeyWithoutCertificate =
    u"la clave privada va con su certificado: indique también tls_cert_file";
inline constexpr Text settingsPasswordWorldReadable =
    u"El archivo de configuración %1 guarda la contraseña y cualquier usuario del sistema puede leerlo: "
    "quite ese permiso (chmod o-r).";
// The same four on Windows, where permissions are changed in the file's Properties, Security tab, and
// "everyone" is Everyone, Authenticated Users and Users (Todos, Usuarios autentificados, Usuarios).
inline constexpr Text settingsFileWorldWritableWindows =
    u"El archivo de configuración %1 no se usa: cualquier usuario de la máquina puede modificarlo. Quite ese "
    "permiso a Todos, Usuarios y Usuarios autentificados (Propiedades > Seguridad) o indique otro archivo "
    "con "
    "FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsFolderWorldWritableWindows =
    u"El archivo de configuración %1 no se usa: cualquier usuario de la máquina puede cambiar la carpeta %2 "
    u"y "
    "poner otro archivo en su lugar. Quite ese permiso a la carpeta (Propiedades > Seguridad) o indique otro "
    "archivo con FETCH_PUBLISHER_CONFIG o --config.";
// Another account named in the file's or the folder's access list may change it, or who may.
inline constexpr Text settingsFileWritableByAccountWindows =
    u"El archivo de configuración %1 no se usa: la cuenta %2 puede modificarlo o cambiar sus permisos. "
    "Quítele esos permisos (Propiedades > Seguridad) o indique otro archivo con FETCH_PUBLISHER_CONFIG o "
    "--config.";
inline constexpr Text settingsFolderWritableByAccountWindows =
    u"El archivo de configuración %1 no se usa: la cuenta %3 puede cambiar lo que guarda la carpeta %2, o "
    u"sus "
    "permisos, y poner otro archivo en su lugar. Quítele esos permisos a la carpeta (Propiedades > "
    "Seguridad) o indique otro archivo con FETCH_PUBLISHER_CONFIG o --config.";
inline constexpr Text settingsPasswordWorldReadableWindows =
    u"El archivo de configuración %1 guarda la contraseña y cualquier usuario de la máquina puede leerlo: "
    "quite ese permiso a Todos, Usuarios y Usuarios autentificados (Propiedades > Seguridad).";
inline constexpr Text stateFolderOpenToOthersWindows =
    u"otros usuarios pueden modificar la carpeta de estado; déjela solo para su cuenta (Propiedades > "
    "Seguridad)";
// Where a setting came from: a file and line, or an environment variable.
inline constexpr Text settingsFileLine = u"%1, línea %2";
inline constexpr Text settingsVariable = u"variable de entorno %1";
inline constexpr Text settingsNotUtf8 = u"Configuración (%1): el texto no está en UTF-8.";
inline constexpr Text settingsMalformedLine =
    u"Configuración (%1): la línea no es un comentario, un [grupo] ni clave=valor.";
inline constexpr Text settingsUnknownGroup =
    u"Configuración (%1): grupo desconocido [%2]; el único grupo es [connection].";
inline constexpr Text settingsKeyOutsideGroup =
    u"Configuración (%1): la clave \"%2\" está fuera del grupo [connection].";
inline constexpr Text settingsUnknownKey = u"Configuración (%1): clave desconocida \"%2\".";
inline constexpr Text settingsRepeatedKey = u"Configuración (%1): la clave \"%2\" ya se dio en la línea %3.";
inline constexpr Text badTableName = u"se espera un nombre de tabla de letras, cifras y _ (como mucho 64)";
inline constexpr Text badSetting = u"Valor no válido para \"%1\" en la configuración (%2): %3";
inline constexpr Text badFingerprint =
    u"se esperan las 64 cifras hexadecimales del SHA-256 del certificado del servidor, con o sin \":\" "
    "entre cada par";

// server_public_key_file. %1 is the file.
inline constexpr Text publicKeyUnreadable = u"no se puede leer el archivo %1: %2";
inline constexpr Text publicKeyNotRsa =
    u"el archivo %1 no contiene una clave pública RSA en formato PEM (-----BEGIN PUBLIC KEY-----)";
inline constexpr Text publicKeyLibraryAsksServer =
    u"la biblioteca cliente instalada (Connector/C %2) no usaría el archivo %1: pediría la clave al "
    u"servidor. "
    "Use TLS verificado (tls_ca_file o tls_fingerprint) o Connector/C 3.3.20 o posterior de la serie 3.3";
inline constexpr Text publicKeyNoEmptyFile =
    u"no se pudo crear en %1 el archivo vacío que impide a la biblioteca cliente pedir su clave al servidor "
    "(%2); no se envió nada al servidor";
inline constexpr Text publicKeyEmptyFileUnnamed =
    u"la carpeta temporal %1 tiene un nombre que la biblioteca cliente no puede abrir (no cabe en la página "
    "de "
    "códigos del sistema), y allí va el archivo vacío que le impide pedir su clave al servidor; no se envió "
    "nada al servidor. Indique otra carpeta temporal con TEMP";
inline constexpr Text publicKeyAtConnect = u"server_public_key_file: %1";
inline constexpr Text socketWithTls =
    u"un socket local no usa TLS: deje vacíos tls_ca_file y tls_fingerprint, o quite socket";
inline constexpr Text socketNotAbsolute =
    u"la ruta del socket debe ser absoluta (empezar por /): una ruta relativa se busca en la carpeta desde "
    u"la "
    "que se ejecuta la herramienta, donde cualquiera puede haber puesto otro servidor";

// No server of the list could be used: one line per server, and why.
inline constexpr Text noServerUsable = u"no se pudo usar ningún servidor de la lista: %1";
inline constexpr Text serverRefused = u"%1: %2";
inline constexpr Text serverReadOnly = u"solo admite lecturas (read_only)";
inline constexpr Text serverNotPrimary =
    u"el nodo está fuera del componente primario del clúster (estado %1)";
inline constexpr Text serverNotReady = u"el nodo del clúster no está listo para escrituras (%1)";
inline constexpr Text serverPinUnchecked =
    u"no se pudo comprobar su certificado fijado en tls_fingerprint (%1)";
inline constexpr Text listTooManyRows =
    u"la lista de fetch tiene más de %1 filas, más de las que la ventana puede mostrar";
inline constexpr Text listTooMuchText =
    u"los textos de la lista de fetch ocupan más de %1 bytes, más de los que la ventana puede "
    "guardar";
inline constexpr Text serverStateUnreadable =
    u"respondió a la consulta de su estado con el error %1 (%2); no se le envió nada más";
inline constexpr Text valueOutOfRange = u"la columna %1 tiene un valor que no cabe en 32 bits";

// The host setting: one server or a comma-separated list.
inline constexpr Text noServers = u"la lista de servidores está vacía";
inline constexpr Text emptyServer = u"el elemento %1 de la lista de servidores está vacío";
inline constexpr Text badServer = u"servidor \"%1\" no válido: %2";
inline constexpr Text badServerPort = u"el puerto debe ser un número de 1 a 65535";
inline constexpr Text badServerBracket = u"falta el \"]\" que cierra la dirección IPv6";
inline constexpr Text badServerIpv6 = u"lo que va entre corchetes no es una dirección IPv6";
inline constexpr Text badServerAfterBracket = u"tras \"]\" solo puede ir \":puerto\"";
inline constexpr Text badServerIpv6NeedsBrackets =
    u"una dirección IPv6 va entre corchetes: [dirección] o [dirección]:puerto";
inline constexpr Text badServerNoName = u"falta el nombre del servidor";
inline constexpr Text badServerName = u"un nombre solo admite letras sin tilde, cifras, \"-\", \"_\" y \".\"";

// A library loaded when first needed that could not be loaded: one of the tool's own modules
// (platform/Module.h: the keyring, the download server's check, the TLS pin) or Connector/C. %1 its file, %2
// the system's words. What needed it was not done.
inline constexpr Text moduleUnavailable =
    u"no se pudo cargar %1, que fetch-publisher necesita para esto (%2); vuelva a instalar fetch-publisher";

// The download server the game's clients fetch RemoteFile from. A problem names the file, the URL asked
// and what the server answered.
inline constexpr Text downloadProblem = u"\"%1\" (%2): %3";
inline constexpr Text downloadProblemNotAsked = u"\"%1\": %2";
inline constexpr Text downloadRight = u"respondió 200 con %1";
inline constexpr Text downloadStatus = u"respondió %1";
inline constexpr Text downloadOtherSize = u"respondió 200 con %1, y la entrada dice %2";
inline constexpr Text downloadNoLength =
    u"respondió 200 sin Content-Length, así que no se puede comprobar el tamaño (la entrada dice %1)";
inline constexpr Text downloadNoAnswer = u"no respondió en %1 s";
inline constexpr Text downloadTls = u"error de TLS: %1";
inline constexpr Text downloadTooManyRedirects = u"redirige más de %1 veces (la última, a %2)";
inline constexpr Text downloadRedirectLoop = u"redirige en círculo (vuelve a %1)";
inline constexpr Text downloadBadRedirect =
    u"redirige a %1, que no se sigue: solo http y https, y nunca de https a http";
inline constexpr Text downloadNetwork = u"no se pudo preguntar: %1";
inline constexpr Text downloadRedirectedTo = u"%1, tras redirigir a %2";
inline constexpr Text downloadBadName =
    u"no se preguntó: el nombre no es el de un archivo de la carpeta de download_url (está vacío, es \".\" o "
    "\"..\", o lleva \"/\" o \"\\\")";
inline constexpr Text downloadCaUnusable = u"No se puede usar download_ca_file %1: %2";
inline constexpr Text downloadCaUnreadable = u"no se puede leer o no contiene ningún certificado PEM";
inline constexpr Text badDownloadUrl =
    u"se espera una URL http:// o https:// con nombre de servidor, sin usuario ni contraseña y sin \"?\" ni "
    "\"#\"";

inline constexpr Text downloadReachable = u"el servidor de descargas %1 responde (%2)";
inline constexpr Text downloadUnreachable = u"no se puede llegar al servidor de descargas %1: %2";

// A release manifest. Every error names the manifest, the entry (its number from 1, and its file when
// known) and the field.
inline constexpr Text manifestUnreadable = u"No se puede leer el manifiesto %1: %2";
inline constexpr Text manifestNotJson = u"Manifiesto %1: no es JSON válido (%2, en el byte %3).";
inline constexpr Text manifestNotObject =
    u"Manifiesto %1: se espera un objeto {\"limit\": …, \"entries\": […]}.";
inline constexpr Text manifestField = u"Manifiesto %1, campo \"%2\": %3";
inline constexpr Text manifestEntry = u"Manifiesto %1, entrada %2: %3";
inline constexpr Text manifestEntryOf = u"Manifiesto %1, entrada %2 (%3): %4";
inline constexpr Text manifestEntryField = u"Manifiesto %1, entrada %2, campo \"%3\": %4";
inline constexpr Text manifestEntryOfFile = u"Manifiesto %1, entrada %2 (%3), campo \"%4\": %5";
inline constexpr Text manifestMissing = u"falta";
inline constexpr Text manifestUnknownField = u"campo desconocido; se admiten %1";
inline constexpr Text manifestExpectsNumber = u"se espera un número entero o un texto";
inline constexpr Text manifestExpectsText = u"se espera un texto";
inline constexpr Text manifestExpectsList = u"se espera una lista de entradas";
inline constexpr Text manifestExpectsObject =
    u"se espera un objeto {\"target\": …, \"file\": …, \"version\": …}";
inline constexpr Text manifestNoEntries = u"la lista está vacía";
inline constexpr Text manifestNoSuchFile = u"no existe el archivo %1";
inline constexpr Text manifestFolder = u"%1 es una carpeta, no un archivo";
inline constexpr Text manifestRepeated = u"es igual que la entrada %1";

// Where the password of check's login came from, in place of a file or variable (%1: the keyring's key).
inline constexpr Text checkPasswordFromKeyring = u"el llavero (%1)";
inline constexpr Text checkPasswordAsked = u"escrita al pedirla";
inline constexpr Text checkPasswordNone = u"ninguna";

inline constexpr Text checkGrantOn = u"%1 en %2.%3";

inline constexpr Text checkChangeLogRefused =
    u"el historial del equipo %1 no admite filas de esta cuenta (%2): publish se rechazaría";
inline constexpr Text checkChangeLogLags =
    u"las tablas del juego (o %1) no admiten transacciones: cada cambio se anota en el historial del equipo "
    "después de hecho, con lo que quedó en el servidor, y el historial puede quedar atrás si la conexión se "
    "pierde entre los dos";
inline constexpr Text checkChangeLogUnread = u"no se pudo saber si existe %1: %2";

inline constexpr Text checkLockRefused =
    u"el servidor no concede el bloqueo con nombre '%1' que ordena los cambios (%2): publish y undo se "
    "rechazarían";
inline constexpr Text checkClusterTableNotReplicated =
    u"%1 no tiene transacciones, y Galera solo replica tablas InnoDB: cada nodo tiene la suya, y los cambios "
    "hechos por dos nodos no se ordenan entre sí. Conviértala a InnoDB";

inline constexpr Text checkLogAccountClaimed =
    u"en %1 la cuenta de cada fila no la pone el servidor: una cuenta que pueda añadir filas puede "
    "escribirlas "
    "en nombre de otra. El administrador puede hacer que la ponga el servidor con el trigger que da "
    "fetch-publisher log-table --sql";
inline constexpr Text checkLogAccountUnread = u"no se pudo probar quién pone la cuenta en %1: %2";

// What stands in the way, and notes.
inline constexpr Text checkConnectFailed = u"no se pudo conectar con %1: %2";
inline constexpr Text checkQuestionFailed =
    u"el servidor no respondió a las preguntas sobre su estado, su cuenta y sus permisos: %1";
inline constexpr Text checkEnginesUnread = u"no se pudo leer el motor de las tablas: %1";
inline constexpr Text checkMissingGrants =
    u"según SHOW GRANTS, a la cuenta %1 le falta %2, que publish necesita";
inline constexpr Text checkRolesNotShown =
    u"la cuenta tiene roles (%1): en MySQL, SHOW GRANTS no muestra sus permisos, así que "
    "pueden venir de ellos; "
    "compruébelo con SHOW GRANTS FOR CURRENT_USER() USING …";
inline const QString checkUndoLacks = QStringLiteral("undo necesitaría además DELETE en ") +
                                      TableNames::entries +
                                      QStringLiteral(" (opcional: sin él, undo se rechaza)");
inline constexpr Text checkTableUnreadable = u"no se puede leer %1: %2";
inline const QString checkNoApplicationRow = QStringLiteral("la aplicación %1 no tiene fila en ") +
                                             TableNames::limit +
                                             QStringLiteral(", así que publish no escribiría nada");
inline constexpr Text checkServerReadOnly =
    u"%1 solo admite lecturas (read_only ON), y la cuenta no tiene SUPER, READ_ONLY ADMIN ni "
    "CONNECTION_ADMIN";
inline constexpr Text checkServerReadOnlyAllowed =
    u"%1 tiene read_only ON; la cuenta puede escribir de todos modos por su permiso %2";
inline constexpr Text checkUnsettledOne =
    u"hay un cambio anterior en este servidor cuyo resultado se perdió: la próxima publicación lo comprobará "
    "primero y no se enviará. Compruébelo antes con fetch-publisher show";
inline constexpr Text checkUnsettled =
    u"hay %1 cambios anteriores en este servidor cuyo resultado se perdió: la próxima publicación los "
    "comprobará primero y no se enviará. Compruébelos antes con fetch-publisher show";

inline constexpr Text checkUndecided =
    u"no se pudo saber cómo terminó un cambio anterior en este servidor cuyo resultado se perdió (se dijo al "
    "comprobarlo); su registro se conserva en %1 y no se vuelve a comprobar: bórrelo cuando lo haya "
    "comprobado";

// The password: where it is looked for, the most personal place first, and the desktop's keyring. Never its
// value in any of them. %1 is the account and server, user@host:port/database.
inline constexpr Text passwordNowhere =
    u"no hay contraseña para %1, y no se puede preguntar: la entrada estándar no es un terminal. Se busca, "
    "por "
    "este orden, en la variable FETCH_PUBLISHER_PASSWORD; en password del archivo de --config o "
    "FETCH_PUBLISHER_CONFIG, o del archivo de configuración del usuario; en el llavero de la sesión "
    "(guárdela con fetch-publisher password set); y en password del archivo de configuración del sistema.";
inline constexpr Text passwordNotGiven = u"no se escribió la contraseña de %1.";

// %2: why the keyring could not be used, with what to do.
inline constexpr Text keyringSkipped = u"No se pudo leer del llavero la contraseña de %1: %2. "
                                       "Se sigue con el siguiente lugar donde puede estar.";
inline constexpr Text keyringLocked =
    u"el llavero está bloqueado. Desbloquéelo (lo desbloquea el inicio de sesión del escritorio, o la "
    "aplicación Contraseñas y claves) y vuelva a intentarlo";
// The places a password may be given in without a keyring.
inline constexpr Text passwordOtherWays =
    u"en la variable FETCH_PUBLISHER_PASSWORD, o en password de su archivo de configuración "
    "(~/.config/fetch-publisher/fetch-publisher.conf, que solo usted pueda leer) o del que indique --config";
inline const QString keyringMissing = QStringLiteral("%1. Inicie sesión en un escritorio con llavero (GNOME "
                                                     "Keyring, KWallet, o KeePassXC con Secret Service), "
                                                     "o dé la contraseña de otro modo: ") +
                                      passwordOtherWays;
inline const QString keyringNoLibsecret =
    QStringLiteral("falta la biblioteca libsecret, con la que se llega al llavero: instale el paquete "
                   "libsecret-1-0 (sudo "
                   "apt install libsecret-1-0), y mientras tanto dé la contraseña de otro modo: ") +
    passwordOtherWays;
inline constexpr Text keyringBusClosed = u"la sesión de D-Bus se cerró mientras se preguntaba al llavero";
inline constexpr Text keyringNoSessionBus =
    u"no hay sesión de D-Bus (DBUS_SESSION_BUS_ADDRESS) en la que buscar un llavero";
inline constexpr Text keyringNoService =
    u"en la sesión no hay ningún servicio de llavero (Secret Service ni KWallet)";
inline constexpr Text keyringRefused = u"el llavero no lo permitió (%1)";
inline constexpr Text keyringNoAnswer =
    u"el llavero no respondió en %1 s (connect_timeout). Compruebe que el llavero de la sesión funciona, o "
    "desbloquéelo si pide su contraseña";
inline constexpr Text keyringKeptEntry = u"el llavero dijo que la había borrado, pero la sigue guardando";
inline constexpr Text keyringKeyRefused =
    u"El servidor rechazó la contraseña guardada en el llavero para %1: guarde la correcta con "
    "fetch-publisher password set.";
inline constexpr Text keyringNotSaved = u"La contraseña de %1 sirvió, pero no se guardó en el llavero: %2.";

// What to do about a failure: the line after its message, in the window and on the command line. %1 is the
// server (host:port, or the socket), %2 the database.
inline constexpr Text hintCannotConnect =
    u"No hay servidor en %1 o no acepta conexiones: compruebe que está en marcha, que host y port (o socket) "
    "de la configuración son los suyos y que ningún cortafuegos lo impide.";
inline constexpr Text hintUnknownHost =
    u"No se encuentra la dirección del servidor %1: compruebe host en la configuración y que esta máquina "
    "resuelve ese nombre.";
inline constexpr Text hintLost =
    u"La conexión con %1 se cortó, o el servidor no respondió a tiempo (connect_timeout, read_timeout): "
    "compruebe que en esa dirección escucha el servidor de la base de datos y que la red no corta la "
    "conexión.";
inline constexpr Text hintAccessDenied =
    u"%1 no acepta el usuario o la contraseña: revise user y password en la configuración. Si son correctos, "
    "quizá la cuenta no exista para la dirección de esta máquina, o exija TLS (tls_ca_file o "
    "tls_fingerprint).";
// %2: where the password came from (passwordPlace…).
inline constexpr Text hintAccessDeniedFrom =
    u"%1 no acepta el usuario o la contraseña: revise user en la configuración y %2. Si son correctos, quizá "
    "la cuenta no exista para la dirección de este equipo, o exija TLS (tls_ca_file o tls_fingerprint).";
inline constexpr Text passwordPlaceVariable = u"la contraseña de la variable de entorno %1";
inline constexpr Text passwordPlaceFile = u"la contraseña de %1, línea %2";
inline constexpr Text passwordPlaceKeyring = u"la contraseña guardada en el llavero para %1";
inline constexpr Text passwordPlaceAsked = u"la contraseña que escribió";

inline constexpr Text hintHostNotAllowed =
    u"%1 no admite conexiones de esta cuenta desde esta máquina: pida al administrador una cuenta para la "
    "dirección de esta máquina.";
inline constexpr Text hintHostBlocked =
    u"%1 bloqueó esta máquina tras muchos errores de conexión: pida al administrador que lo desbloquee "
    "(FLUSH HOSTS, o mariadb-admin flush-hosts).";
inline constexpr Text hintNoDatabase =
    u"%1 no tiene la base de datos %2: revise database en la configuración.";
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
inline constexpr Text hintCommandDenied =
    u"La cuenta no tiene en %1 el permiso %3 sobre %4: pida al administrador GRANT %3 ON %2.%4 para esta "
    "cuenta.";
inline constexpr Text hintLockWait =
    u"Otra sesión tiene bloqueada la fila en %1 (otra publicación en curso, o una transacción abierta en "
    "otra herramienta): espere a que termine y vuelva a intentarlo.";
inline constexpr Text hintTls =
    u"No se pudo establecer TLS con %1: compruebe que el servidor tiene TLS activo y que su certificado lo "
    "firma la CA de tls_ca_file y nombra el host, o fije el certificado con tls_fingerprint.";
inline constexpr Text hintTlsRequired =
    u"%1 solo admite conexiones con TLS: indique tls_ca_file o tls_fingerprint en la configuración.";
inline constexpr Text hintPasswordExpired =
    u"La contraseña de la cuenta caducó en %1: pida al administrador que la renueve y ponga la nueva en "
    "password.";
inline constexpr Text hintAccountLocked =
    u"La cuenta está bloqueada en %1: pida al administrador que la desbloquee (ALTER USER … ACCOUNT "
    "UNLOCK).";
inline constexpr Text hintAuthMethod =
    u"%1 pide para esta cuenta un método de acceso que la herramienta no admite: pida al administrador "
    "mysql_native_password, caching_sha2_password o ed25519.";
inline constexpr Text hintTooManyConnections =
    u"%1 no admite más conexiones ahora (en total o de esta cuenta): vuelva a intentarlo en un momento.";
// While a connection waits: the window's status bar, and a line on the command line's standard error.
inline constexpr Text connectingTo = u"Conectando con %1…";

// A file that cannot be used: the path and why. In the window, the line after "No se pudo obtener
// información del archivo."; on the command line, after the option.
inline constexpr Text fileProblem = u"%1: %2";

inline constexpr Text fileNoName = u"no se indicó ningún archivo";
inline constexpr Text fileAbsent = u"no existe";
inline constexpr Text fileIsFolder = u"es una carpeta, no un archivo";
inline constexpr Text fileNoPermission =
    u"su cuenta no tiene permiso para llegar a él (alguna carpeta de la ruta no la deja pasar)";
inline constexpr Text fileSizeBeyondLimit =
    u"ocupa %1 bytes, y la lista de fetch admite como mucho 2147483647 bytes (menos de 2 GiB)";

// A RemoteFile no download server can hold: %1 the name (control characters as <U+000A>), %2 the rule.
inline constexpr Text remoteFileRefused =
    u"el nombre de archivo \"%1\" no se puede publicar como RemoteFile: %2. Ningún servidor de descargas "
    "puede servirlo con ese nombre; cámbielo.";

inline constexpr Text remoteFileSlash = u"contiene \"/\"";
inline constexpr Text remoteFileBackslash = u"contiene \"\\\"";
inline constexpr Text remoteFileDots = u"es \".\" o \"..\"";
inline constexpr Text remoteFileControl = u"contiene un carácter de control (%1)";
inline constexpr Text remoteFileNotUtf8 = u"no es texto UTF-8 válido";
// A RemoteFile the game's Windows clients cannot keep, or that a reader would take for another name: %1 the
// name, %2 the rule.
inline constexpr Text remoteFileRefusedForClients =
    u"el nombre de archivo \"%1\" no se puede publicar como RemoteFile: %2; cámbielo.";
inline constexpr Text remoteFileInvisible =
    u"contiene un carácter que no se ve o que cambia la dirección del texto (%1): dos nombres que se leen "
    "igual serían archivos distintos";
inline constexpr Text remoteFileWindowsCharacter =
    u"contiene \"%1\", que Windows no admite en un nombre de archivo (< > : \" | ? *)";
inline constexpr Text remoteFileWindowsDevice =
    u"\"%1\" es un nombre de dispositivo de Windows (CON, PRN, AUX, NUL, COM0-9, LPT0-9, con cualquier "
    "extensión): los clientes del juego en Windows no pueden guardar un archivo con ese nombre";
inline constexpr Text remoteFileTrailingDot =
    u"acaba en un punto, que Windows quita del nombre: los clientes del juego lo guardarían con el nombre de "
    "otro archivo";
inline constexpr Text remoteFileTrailingSpace =
    u"acaba en un espacio, que Windows quita del nombre: los clientes del juego lo guardarían con el nombre "
    "de otro archivo";
inline constexpr Text remoteFileNotNfc =
    u"no está en la forma normalizada de Unicode (NFC), sino escrito con caracteres que se combinan: se ve "
    "igual que \"%1\", que es como debe escribirse, y sería otro archivo";

// A name typed that is not one, and the names it is nearest to, as git suggests them.
inline constexpr Text didYouMean = u" ¿Quiso decir %1?";
// One of several, as a sentence says it: "a, b o c".
inline constexpr Text listOr = u" o ";

inline constexpr Text badTarget = u"destino \"%1\" no válido: use root, avatar, graphics o sound";

} // namespace Texts

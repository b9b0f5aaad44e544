#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

// Every text the operator sees, in one place.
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
inline constexpr Counted countOfCheckedEntries{u"%1 entrada comprobada", u"%1 entradas comprobadas"};
inline constexpr Counted countOfBytes{u"%1 byte", u"%1 bytes"};
inline constexpr Counted countOfLastChanges{u"el último cambio", u"los %1 últimos cambios", u"ningún cambio"};

inline constexpr Text applicationTitle = u"Fetch Publisher";
inline constexpr Text windowCaption = u"Fetch Publisher - velkarisfile";
inline constexpr Text statusPanel = u"vkrs";
// host:port/database, or socket/database; never the password
inline constexpr Text statusServer = u"Servidor: %1";

// Controls
inline constexpr Text targetRoot = u"Carperta Raiz";
inline constexpr Text targetAvatar = u"Avatar.xfs";
inline constexpr Text targetGraphics = u"graphics.xfs";
inline constexpr Text targetSound = u"Sound.xfs";
inline constexpr Text labelAppId = u"AppId";
inline constexpr Text labelVerb = u"Verb";
inline constexpr Text labelLocalFile = u"LocalFile";
inline constexpr Text labelRemoteFile = u"RemoteFile";
inline constexpr Text labelFileVersion = u"FileVersion";
inline constexpr Text labelFileSize = u"FileSize";
inline constexpr Text labelVersionLimit = u"Version Actual";
inline constexpr Text buttonConnect = u"ConectarDB";
inline constexpr Text buttonRead = u"Obtener datos";
inline constexpr Text buttonPublish = u"Actualizar Nuevo fetch";
inline constexpr Text buttonChooseFile = u"Seleccionar xfs";
inline constexpr Text gridName = u"Lista de fetch";

// The fetch list in the window: what its titles, keys and find bar say. %1, %2: keys as the system writes
// them.
inline constexpr Text hintConnect = u"Abre la conexión con la base de datos.";
inline constexpr Text hintRead = u"Lee VersionLimit y la lista de fetch del servidor (%1).";
inline constexpr Text hintPublish =
    u"Publica la entrada y el VersionLimit. %1 deshace la última publicación; %2 muestra los "
    "últimos cambios.";
inline constexpr Text hintChooseFile = u"Elige el archivo .xfs que se publica (%1).";
inline constexpr Text hintSort =
    u"Un clic en un título ordena por esa columna; otro, al revés; el tercero, o %1, vuelve al orden del "
    "servidor. %2 copia las filas elegidas; %3 busca.";
inline constexpr Text menuCopy = u"Copiar";
inline constexpr Text menuSelectAll = u"Seleccionar todo";
inline constexpr Text menuFind = u"Buscar…";
inline constexpr Text menuServerOrder = u"Orden del servidor";
inline constexpr Text findLabel = u"Buscar:";
inline constexpr Text findPlaceholder = u"en cualquier columna, sin distinguir mayúsculas";
inline constexpr Text findClose = u"Cierra la búsqueda y muestra todas las entradas (%1).";
// The rows a find shows of those the list holds: "3 de 1204 entradas", "1 de 1 entrada".
inline QString foundEntries(int shown, int held)
{
    return QStringLiteral("%1 de %2").arg(QString::number(shown), countOfEntries.of(held));
}

// Connect and read
inline constexpr Text connected = u"Conexión exitosa a la base de datos";
inline constexpr Text connectFailed = u"Error al conectar a la base de datos: ";
inline constexpr Text noVersionLimit = u"No se encontró el valor de VersionLimit.";
inline constexpr Text readFailed = u"Error al realizar la consulta: ";

// Choosing the file
inline constexpr Text fileFilter = u"Archivos XFS (*.xfs)";
inline constexpr Text fileLookupFailed = u"No se pudo obtener información del archivo.";
inline constexpr Text fileTooLarge =
    u"El archivo ocupa %1 bytes: el tamaño máximo que admite la lista de fetch es 2147483647 bytes "
    "(menos de 2 GiB). No se modificó ningún campo.";

// Publishing
inline constexpr Text inserted = u"Registro insertado correctamente en velkarisfile.";
inline constexpr Text limitUpdated = u"VersionLimit actualizado correctamente en velkarisver.";
inline constexpr Text publishFailed = u"Error al realizar la operación: ";
inline constexpr Text notValidInteger = u"'%1' is not a valid integer value";
inline constexpr Text noApplicationRow =
    u"la aplicación %1 no tiene fila en velkarisver; no se publicó nada.";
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
inline constexpr Text applicationRowGone = u"la aplicación %1 ya no tiene fila en velkarisver";
inline constexpr Text nothingStayed = u"%1; se comprobó en el servidor que no quedó nada escrito.";
inline constexpr Text entryStayed =
    u"la entrada quedó escrita en velkarisfile, pero VersionLimit no cambió: %1";
inline constexpr Text entryStayedLimitOther = u"la entrada quedó escrita en velkarisfile, pero VersionLimit "
                                              u"no tomó el valor publicado (ahora vale %1): "
                                              "%2";
inline constexpr Text limitStayed =
    u"VersionLimit cambió (ahora vale %1), pero la entrada no quedó escrita en velkarisfile: %2";
// The same where identical entries were there before: counts, never "the entry", which could be an older one.
inline constexpr Text entryStayedAmong =
    u"quedó escrita en velkarisfile una entrada más como esta (hay %1; antes había %2), pero "
    "VersionLimit no cambió: %3";
inline constexpr Text entryStayedAmongLimitOther =
    u"quedó escrita en velkarisfile una entrada más como esta (hay %1; antes había %2), pero "
    "VersionLimit no tomó el valor publicado (ahora vale %3): %4";
inline constexpr Text limitStayedAmong = u"VersionLimit cambió (ahora vale %1), pero no quedó escrita "
                                         u"ninguna entrada más en velkarisfile (hay %2, "
                                         "como antes): %3";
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
inline constexpr Text someEntriesStayed =
    u"quedaron escritas en velkarisfile %1, pero VersionLimit no cambió: %2";
inline constexpr Text someEntriesStayedLimitOther =
    u"quedaron escritas en velkarisfile %1, pero VersionLimit no tomó el valor publicado (ahora vale %2): %3";
inline constexpr Text limitStayedNoEntries =
    u"VersionLimit cambió (ahora vale %1), pero no quedó escrita ninguna de las %2 entradas en "
    "velkarisfile: %3";

// Hazards: what a slip does, asked before it is done. %1 of hazardsFound is the server.
inline constexpr Text hazardDuplicateEntry = u"la entrada \"%1\" ya está en velkarisfile (hay %2)";
inline constexpr Text hazardRepeatedEntry = u"la entrada \"%1\" aparece %2 veces en la publicación";
inline constexpr Text hazardLowerLimit = u"el nuevo VersionLimit es menor que el actual (%1 → %2)";
inline constexpr Text hazardsFound = u"en %1, %2";
inline constexpr Text hazardsQuestion = u"Atención: %1.\n\n¿Publicar de todos modos?";
inline constexpr Text hazardsRefused =
    u"no se publicó nada: %1. Si es lo que quiere, repita la orden con %2.";
inline constexpr Text hazardsAllowed = u"Atención: %1 (permitido).";

// Undo: the last change of this account taken back, while nothing came after it.
inline constexpr Text undoFailed = u"Error al deshacer: ";
inline constexpr Text undoHint = u"Ctrl+Z deshace esta publicación.";
inline constexpr Text undoEntry = u"\"%1\" (FileVersion %2, FileSize %3)";
inline constexpr Text undoWhat = u"%1; VersionLimit %2 → %3";
inline constexpr Text undoQuestion =
    u"¿Deshacer la última publicación en %2?\n%1\nSe borrará de velkarisfile una entrada igual a cada una de "
    "las nombradas y VersionLimit volverá al valor que tenía antes.";
inline constexpr Text undone = u"Publicación deshecha: %1.";
inline constexpr Text undoWouldTakeBack = u"Se desharía: %1.";
inline constexpr Text undoChangeOf = u"El cambio es de %1.";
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
inline constexpr Text undoCountNow =
    u"la aplicación %1 tiene ahora %2 en velkarisfile, y el cambio las dejó en %3";
inline constexpr Text undoEntryNow = u"la única entrada de la aplicación %1 en velkarisfile ya "
                                     "no es la que dejó el cambio: se quitó y se añadió "
                                     "otra, o se modificó";
inline constexpr Text undoEntriesNow = u"las %1 entradas de la aplicación %2 en velkarisfile ya no son las "
                                       u"que dejó el cambio: alguna se añadió, "
                                       "se quitó o se modificó";
inline constexpr Text undoEntryMissing = u"alguna de sus entradas ya no está en velkarisfile";
inline constexpr Text undoListUnknown =
    u"no se deshizo nada: el historial no guarda cómo dejó ese cambio la lista de fetch (se hizo con una "
    "versión anterior, o su confirmación se perdió y se comprobó después), así que no se puede saber si algo "
    "cambió después. Si aún hace falta, deshágalo a mano.";
// %1: the undo that took it back (who, when, from where, what).
inline constexpr Text undoAlreadyUndone =
    u"no se deshizo nada: ese cambio ya se deshizo (%1), y un cambio se deshace una sola vez. Si lo que "
    "dejó volvió a velkarisfile, quítelo a mano.";
inline constexpr Text undoListOlderGuard =
    u"no se deshizo nada: ese cambio se hizo con una versión anterior, cuyo resumen de la lista de fetch no "
    "ve todo cambio (un valor NULL, dos valores que leídos juntos dan el mismo texto), así que no se puede "
    "saber si algo cambió después. Si aún hace falta, deshágalo a mano.";
inline constexpr Text undoPartUnknown =
    u"no se deshizo nada: ese cambio quedó escrito solo en parte, y el historial no dice qué parte (se hizo "
    "con una versión anterior). Si aún hace falta, deshágalo a mano.";
inline constexpr Text undoLeftNothing =
    u"no se deshizo nada: ese cambio no dejó nada en el servidor que deshacer.";
inline constexpr Text undoEntryGone =
    u"no se deshizo nada: alguna de sus entradas ya no está en velkarisfile, así que algo cambió después.";
inline constexpr Text undoEntriesGoneLimitKept =
    u"se borró de velkarisfile lo publicado, pero VersionLimit no volvió atrás (vale %1): %2";
inline constexpr Text undoEntriesGoneLimitOther =
    u"se borró de velkarisfile lo publicado, pero VersionLimit no volvió a %1 (ahora vale %2): %3";
inline constexpr Text undoLimitBackEntriesKept =
    u"VersionLimit cambió (ahora vale %1), pero lo publicado sigue en velkarisfile: %2";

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
inline constexpr Text changeIdLine = u"Cambio: %1";
// The window: its status bar after each read, and Ctrl+H.
inline constexpr Text statusNewestChange = u"Último cambio: %1 en %2, %3: %4, %5 → %6";
inline constexpr Text historyWindowTitle = u"Historial de cambios";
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
inline constexpr Text historyFailed = u"Error al leer el historial: ";
inline constexpr Text historyTeamSource = u"%1 en %2";
inline constexpr Text historyTeamTitle = u"Historial del equipo (%1): %2, de todos los operadores.";
inline constexpr Text historyLocalTitle =
    u"Historial de esta máquina (%1): %2. El servidor no tiene el historial del equipo.";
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
// %1 the server, %2 why the tool could not log in; then %3 the account as the GRANT names it.
inline constexpr Text logTableAccountGuessed =
    u"No se pudo iniciar sesión en %1 para saber cómo nombra el servidor la cuenta (%2): el GRANT la nombra "
    "%3; póngala como la nombra SHOW GRANTS si es otra.";
inline constexpr Text logTableNoPassword =
    u"no se encontró su contraseña en ninguna parte, y no se puede preguntar";
inline constexpr Text logTableSqlGrantNote =
    u"-- Solo leer y añadir filas: ninguna cuenta de la herramienta puede reescribir el historial. Ponga el "
    "host de la\n-- cuenta como lo nombra SHOW GRANTS ('%' vale para cualquiera), y repítalo para cada "
    "cuenta "
    "que publique.";
inline constexpr Text historyNoTeamLog =
    u"%1 no tiene el historial del equipo: se muestra el de esta máquina (%2).";
inline constexpr Text historyOtherServers =
    u"Los cambios de los servidores que no son el configurado vienen del historial de esta máquina (%1).";
inline constexpr Text historyTeamLogUnread =
    u"No se pudo leer el historial del equipo en el servidor (%1): se muestra el de esta máquina (%2).";
inline constexpr Text changeLogNotWritten =
    u"El cambio quedó hecho, pero no se pudo anotar en el historial del equipo (%1): %2";
inline constexpr Text changeLogOwed =
    u"Se anotará en la próxima conexión, y hasta entonces no se envía ningún otro cambio.";
// A change whose row the log could not take then: %1 the change, %2 why.
inline constexpr Text owedRowNotWritten =
    u"El cambio anterior (%1) quedó hecho, pero su fila del historial del equipo aún no se pudo escribir "
    u"(%2): "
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
inline constexpr Text journalLineSkipped =
    u"El historial de publicaciones %1 tiene %2 línea que no es un registro y no se muestra (línea %3).";
inline constexpr Text journalLinesSkipped =
    u"El historial de publicaciones %1 tiene %2 líneas que no son registros y no se muestran "
    "(líneas %3).";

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
inline constexpr Text downloadRefused =
    u"el servidor de descargas no tiene el archivo como lo dice la entrada: %1. No se publicó nada: suba el "
    "archivo, o publique de todos modos con --skip-download-check.";
inline constexpr Text downloadChecked = u"Servidor de descargas: %1";
inline constexpr Text downloadQuestion =
    u"El servidor de descargas no tiene el archivo como lo dice la entrada:\n%1\n\nLos jugadores no podrán "
    "descargarlo. ¿Publicar de todos modos?";
inline constexpr Text downloadSkipped =
    u"No se comprobó el archivo en el servidor de descargas (--skip-download-check).";
inline constexpr Text downloadReachable = u"el servidor de descargas %1 responde (%2)";
inline constexpr Text downloadUnreachable = u"no se puede llegar al servidor de descargas %1: %2";
inline constexpr Text verifyNeedsUrl =
    u"verify necesita download_url en la configuración: la URL de la que los clientes del juego descargan "
    "los archivos";
inline constexpr Text verifyNullCell = u"no se preguntó: la entrada no tiene RemoteFile o FileSize (NULL)";
inline constexpr Text verifyProgress = u"Comprobadas %1 de %2…";
inline constexpr Text verifyAllRight = u"%1 en %2 (%3 s): todas tienen su archivo con su tamaño.";
inline constexpr Text verifyOneRight = u"%1 en %2 (%3 s): tiene su archivo con su tamaño.";
inline constexpr Text verifySomeWrong = u"%1 en %2 (%3 s): %4 sin su archivo o con otro tamaño.";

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

// fetch-publisher check: whether a publish could go through, before trying one. A report on standard
// output, section by section; what stands in the way at its end.
inline constexpr Text checkSettingsTitle = u"Configuración";
inline constexpr Text checkFilesRead = u"Archivos leídos: %1";
inline constexpr Text checkNoFileRead =
    u"Archivos leídos: ninguno (valores por omisión y variables de entorno)";
inline constexpr Text checkDefault = u"por omisión";
inline constexpr Text checkPasswordSet = u"(definida, no se muestra)";
inline constexpr Text checkPasswordUnset = u"(sin contraseña)";
// Where the password of check's login came from, in place of a file or variable (%1: the keyring's key).
inline constexpr Text checkPasswordFromKeyring = u"el llavero (%1)";
inline constexpr Text checkPasswordAsked = u"escrita al pedirla";
inline constexpr Text checkPasswordNone = u"ninguna";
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
inline constexpr Text checkGrantOn = u"%1 en %2.%3";
inline constexpr Text checkPublishNeeds =
    u"publish necesita SELECT y UPDATE en velkarisver, SELECT e INSERT en velkarisfile: %1";
inline constexpr Text checkUndoNeeds = u"undo necesita además DELETE en velkarisfile: %1";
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
inline constexpr Text checkChangeLogRefused =
    u"el historial del equipo %1 no admite filas de esta cuenta (%2): publish se rechazaría";
inline constexpr Text checkChangeLogLags =
    u"las tablas del juego (o %1) no admiten transacciones: cada cambio se anota en el historial del equipo "
    "después de hecho, con lo que quedó en el servidor, y el historial puede quedar atrás si la conexión se "
    "pierde entre los dos";
inline constexpr Text checkChangeLogUnread = u"no se pudo saber si existe %1: %2";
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
inline constexpr Text checkLockRefused =
    u"el servidor no concede el bloqueo con nombre '%1' que ordena los cambios (%2): publish y undo se "
    "rechazarían";
inline constexpr Text checkClusterTableNotReplicated =
    u"%1 no tiene transacciones, y Galera solo replica tablas InnoDB: cada nodo tiene la suya, y los cambios "
    "hechos por dos nodos no se ordenan entre sí. Conviértala a InnoDB";
inline constexpr Text checkLogAccountServer =
    u"la cuenta de cada fila la pone el servidor (USER(): el usuario y la máquina desde la que entró)";
inline constexpr Text checkLogAccountClient =
    u"la cuenta de cada fila es la que dice el cliente que la añade";
inline constexpr Text checkLogAccountOther =
    u"la cuenta de cada fila la cambia el servidor, pero no por la de quien la añade";
inline constexpr Text checkLogAccountClaimed =
    u"en %1 la cuenta de cada fila no la pone el servidor: una cuenta que pueda añadir filas puede "
    "escribirlas "
    "en nombre de otra. El administrador puede hacer que la ponga el servidor con el trigger que da "
    "fetch-publisher log-table --sql";
inline constexpr Text checkLogAccountUnread = u"no se pudo probar quién pone la cuenta en %1: %2";
inline constexpr Text checkDataTitle = u"Datos";
inline constexpr Text checkLimit = u"VersionLimit de la aplicación %1: %2";
inline constexpr Text checkEntries = u"Entradas en velkarisfile: %1";
inline constexpr Text checkDownloadTitle = u"Servidor de descargas";
inline constexpr Text checkNoDownloadUrl = u"download_url está vacío: publish no comprueba los archivos";
inline constexpr Text checkCanPublish = u"Se puede publicar.";
inline constexpr Text checkCannotPublish = u"No se puede publicar:";
inline constexpr Text checkNotes = u"Notas:";
inline constexpr Text checkItem = u"  - %1";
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
inline constexpr Text checkUndoLacks =
    u"undo necesitaría además DELETE en velkarisfile (opcional: sin él, undo se rechaza)";
inline constexpr Text checkTableUnreadable = u"no se puede leer %1: %2";
inline constexpr Text checkNoApplicationRow =
    u"la aplicación %1 no tiene fila en velkarisver, así que publish no escribiría nada";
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
inline constexpr Text passwordPrompt = u"Contraseña de %1: ";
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
// The window's password dialog.
inline constexpr Text passwordDialogTitle = u"Contraseña de la base de datos";
inline constexpr Text passwordDialogAsk = u"Contraseña de %1:";
inline constexpr Text passwordDialogKeyringRefused =
    u"El servidor rechazó la contraseña guardada en el llavero para %1. Escriba la correcta:";
inline constexpr Text passwordDialogRefused = u"El servidor rechazó la contraseña de %1. Escríbala de nuevo:";
inline constexpr Text passwordField = u"Contraseña";
inline constexpr Text rememberInKeyring = u"Recordar en el llavero";
inline constexpr Text replaceInKeyring = u"Reemplazar la guardada en el llavero";
inline constexpr Text buttonAccept = u"Aceptar";
inline constexpr Text buttonCancel = u"Cancelar";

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
inline constexpr Text passwordPlaceGiven = u"la contraseña que dio";
inline constexpr Text hintHostNotAllowed =
    u"%1 no admite conexiones de esta cuenta desde esta máquina: pida al administrador una cuenta para la "
    "dirección de esta máquina.";
inline constexpr Text hintHostBlocked =
    u"%1 bloqueó esta máquina tras muchos errores de conexión: pida al administrador que lo desbloquee "
    "(FLUSH HOSTS, o mariadb-admin flush-hosts).";
inline constexpr Text hintNoDatabase =
    u"%1 no tiene la base de datos %2: revise database en la configuración.";
inline constexpr Text hintDatabaseDenied =
    u"La cuenta no tiene permisos en la base de datos %2 de %1: pida al administrador GRANT SELECT, INSERT "
    "ON %2.velkarisfile y GRANT SELECT, UPDATE ON %2.velkarisver.";
inline constexpr Text hintUndoNeedsDelete =
    u"Deshacer necesita el permiso DELETE en velkarisfile: pida al administrador GRANT DELETE ON "
    "%2.velkarisfile para esta cuenta en %1.";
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
inline constexpr Text optionFileProblem = u"%1 %2: %3";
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
inline constexpr Text chosenFileRefused = u"No se puede usar este archivo: %1 No se modificó ningún campo.";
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

// A number that is not one: the option, or in the window the field, and the range.
inline constexpr Text optionNotInteger = u"%1: %2; se espera un entero de -2147483648 a 2147483647";
inline constexpr Text fieldNotInteger =
    u"%1: se espera un entero de -2147483648 a 2147483647, en decimal o en hexadecimal ($FF, 0xFF).";

// The command line's checks of what it is given.
inline constexpr Text repeatedOption = u"%1 se dio más de una vez";
inline constexpr Text optionAsValue =
    u"%1 no tiene valor: lo que sigue, \"%2\", es una opción. Si es el valor que quiere, escriba %1=%2";
inline constexpr Text badCount = u"%1 \"%2\" no válido: se espera un número entero mayor que 0";
inline constexpr Text badMoment =
    u"%1 \"%2\" no válido: use una fecha AAAA-MM-DD o una fecha y hora AAAA-MM-DDTHH:MM:SS, en UTC";
inline constexpr Text renamedOption =
    u"fetch-publisher: %1 se llama ahora %2; %1 dejará de aceptarse en la próxima versión";
// A list as a sentence says it: "a, b y c"; one of several: "a, b o c".
inline constexpr Text listAnd = u" y ";
// A name typed that is not one, and the names it is nearest to, as git suggests them.
inline constexpr Text didYouMean = u" ¿Quiso decir %1?";
inline constexpr Text listOr = u" o ";

// The command line's help, made from the table of commands (cli/CommandTable.cpp): its start, a paragraph
// for each command, a line for each option, and its end. The manual page is made from it.
inline constexpr Text helpSynopsis = u"[--config ARCHIVO] [COMANDO [OPCIONES]]";
// Its first sentence is the manual page's name line.
inline constexpr Text helpDescription =
    u"Publica entradas en la lista de fetch del servidor de actualizaciones del juego. Sin comando abre la "
    "ventana; con un comando trabaja sin pantalla y nombra en stderr el servidor que usa.";
inline constexpr Text helpCommands = u"Comandos:";
inline constexpr Text helpOptions = u"Opciones:";
// What an option takes, as the help names it.
inline constexpr Text valueTarget = u"DESTINO";
inline constexpr Text valuePath = u"RUTA";
inline constexpr Text valueText = u"TEXTO";
inline constexpr Text valueCount = u"N";
inline constexpr Text valueDate = u"FECHA";
inline constexpr Text valueId = u"ID";
inline constexpr Text valueFile = u"ARCHIVO";
inline constexpr Text valueManifest = u"MANIFIESTO";
inline constexpr Text defaultValue = u"%1 (por omisión)";
inline constexpr Text helpShow =
    u"Muestra el VersionLimit de la aplicación 701 y toda la lista de fetch, en el orden del servidor.";
inline constexpr Text helpShowFormats = u"con table y tsv, el VersionLimit va a stderr; json lo incluye";
inline constexpr Text helpPublish =
    u"Añade la entrada y fija el VersionLimit de la aplicación 701, todo o nada. Los números admiten decimal "
    "y hexadecimal ($FF, 0xFF). No publica (código 2) una entrada igual a otra que ya esté en la lista, ni "
    "un VersionLimit menor que el actual, salvo con la opción que lo permite. Con download_url en la "
    "configuración, antes de escribir nada pide al servidor de descargas <download_url>/<RemoteFile> (HEAD) "
    "y no publica (código 1) si no responde 200 con el tamaño del archivo; --dry-run también lo pide.";
inline constexpr Text helpChangeFormats =
    u"json escribe en stdout un objeto con el resultado, el ID del cambio, las entradas y el VersionLimit "
    "antes y después, y lo demás va a stderr";
inline constexpr Text helpTarget =
    u"dónde va la entrada en la carpeta del juego; fija su Verb y su LocalFileOrDir";
inline constexpr Text helpFile =
    u"el archivo que se publica: su nombre es el RemoteFile y su tamaño el FileSize";
inline constexpr Text helpFileVersion = u"el FileVersion de la entrada";
inline constexpr Text helpVersionLimit = u"el nuevo VersionLimit de la aplicación 701";
inline constexpr Text helpDryRun =
    u"lo comprueba todo, lee el límite actual y muestra la entrada y \"VersionLimit: antes -> después\" sin "
    "escribir nada";
inline constexpr Text helpAllowDuplicate = u"publica aunque ya haya en la lista una entrada igual";
inline constexpr Text helpAllowLowerLimit = u"publica aunque el nuevo VersionLimit sea menor que el actual";
inline constexpr Text helpSkipDownloadCheck =
    u"publica sin pedir el archivo al servidor de descargas, y el historial lo anota";
inline constexpr Text helpRelease =
    u"Publica todas las entradas de un manifiesto JSON y su VersionLimit en una sola vez, todo o nada, con "
    "las mismas comprobaciones que publish para cada entrada.";
inline constexpr Text helpUndo =
    u"Deshace la última publicación (o release) de esta cuenta en este servidor, según el historial: borra "
    "una entrada igual a cada una de las publicadas y devuelve VersionLimit a su valor anterior, solo si "
    "nada cambió después (ni otro cambio, ni la lista, ni el límite). Necesita el permiso DELETE en "
    "velkarisfile. publish, release y undo dicen en stderr el ID de cada cambio (\"Cambio: ID\").";
inline constexpr Text helpUndoDryRun = u"dice qué desharía, sin escribir nada";
inline constexpr Text helpChange =
    u"el cambio ID del historial del equipo, sea de quien sea, en lugar del último de esta cuenta";
inline constexpr Text helpVerify =
    u"Pide al servidor de descargas (download_url) el archivo de cada entrada de la lista de fetch, 6 a la "
    "vez, y muestra las entradas cuyo archivo falta o tiene otro tamaño. Termina con 0 si todas están bien "
    "y con 1 si alguna no lo está o si no pudo leer la lista. En un terminal muestra el avance en stderr.";
inline constexpr Text helpHistory =
    u"Muestra el historial de cambios del servidor configurado: el del equipo, de todos los operadores, si "
    u"el "
    "servidor lo tiene (log_table), o si no el de esta máquina, de la ventana y de la línea de comandos. La "
    "tabla cabe en 120 columnas (lo largo se corta con \"…\"); json lo da todo entero.";
inline constexpr Text helpLast = u"los N últimos registros";
inline constexpr Text helpSince = u"los desde FECHA (AAAA-MM-DD o AAAA-MM-DDTHH:MM:SS, en UTC)";
inline constexpr Text helpServer =
    u"en lugar del servidor configurado, los de los servidores cuyo nombre contiene TEXTO, del historial de "
    "esta máquina (--server= todos)";
inline constexpr Text helpOperator = u"los de los operadores cuyo nombre contiene TEXTO";
inline constexpr Text helpHistoryFile = u"los de los archivos cuyo nombre contiene TEXTO";
inline constexpr Text helpLocal = u"el historial de esta máquina, aunque el servidor tenga el del equipo";
inline constexpr Text helpCheck =
    u"Comprueba, sin escribir nada, si una publicación podría hacerse ahora: cada valor de la configuración "
    "y de dónde sale (archivo y línea, variable de entorno o valor por omisión; la contraseña nunca se "
    "muestra), el servidor alcanzado (MySQL o MariaDB, versión, clúster), TLS y cómo se verificó el "
    "servidor, la cuenta y sus permisos frente a los que necesitan publish y undo, el motor de cada tabla, "
    "el VersionLimit, el número de entradas y, con download_url, si el servidor de descargas responde. "
    "Termina con 0 si se puede publicar y con 1 si no, nombrando lo que lo impide; a undo le puede faltar "
    "DELETE sin que eso impida publicar.";
inline constexpr Text helpPasswordSet =
    u"Guarda en el llavero de la sesión la contraseña de la cuenta para el servidor configurado "
    "(user@host:port/database), después de iniciar sesión con ella: una contraseña que el servidor rechaza "
    "no se guarda. La pide sin mostrarla.";
inline constexpr Text helpStdin = u"la lee de la entrada estándar en lugar de pedirla";
inline constexpr Text helpPasswordForget =
    u"Borra del llavero la contraseña de la cuenta para el servidor configurado.";
inline constexpr Text helpLogTable =
    u"Para el administrador de la base de datos: el historial del equipo (log_table), que la herramienta "
    "nunca crea.";
inline constexpr Text helpSql = u"escribe el CREATE TABLE de la tabla y el GRANT que necesita cada cuenta";
inline constexpr Text helpHelpCommand =
    u"Muestra la ayuda de COMANDO (lo mismo que fetch-publisher COMANDO --help), o sin COMANDO esta ayuda.";
inline constexpr Text valueCommand = u"COMANDO";
// Each command's examples, as an operator types them: in its help and the manual page.
inline const QStringList examplesShow{
    QStringLiteral("fetch-publisher show"),
    QStringLiteral("fetch-publisher show --format tsv > lista.tsv"),
    QStringLiteral("fetch-publisher show --format json | jq '.entries | length'"),
};
inline const QStringList examplesPublish{
    QStringLiteral("fetch-publisher publish --target graphics --file out/Graphics_1205.xfs --version 1205 "
                   "--limit 1205 --dry-run"),
    QStringLiteral(
        "fetch-publisher publish --target graphics --file out/Graphics_1205.xfs --version 1205 --limit 1205"),
    QStringLiteral("fetch-publisher publish --target root --file launcher.xfs --version 0x4B5 --limit 1205 "
                   "--format json"),
};
inline const QStringList examplesRelease{
    QStringLiteral("fetch-publisher release release-1205.json --dry-run"),
    QStringLiteral("fetch-publisher release release-1205.json"),
};
inline const QStringList examplesUndo{
    QStringLiteral("fetch-publisher undo --dry-run"),
    QStringLiteral("fetch-publisher undo"),
    QStringLiteral("fetch-publisher undo --change 3f2a9c1b4e5d6f708192a3b4c5d6e7f8"),
};
inline const QStringList examplesVerify{
    QStringLiteral("fetch-publisher verify"),
    QStringLiteral("fetch-publisher verify --format json > mal.json"),
};
inline const QStringList examplesHistory{
    QStringLiteral("fetch-publisher history --last 10"),
    QStringLiteral("fetch-publisher history --since 2026-12-01 --file Graphics"),
    QStringLiteral("fetch-publisher history --server= --local --format json"),
};
inline const QStringList examplesCheck{
    QStringLiteral("fetch-publisher check"),
    QStringLiteral("fetch-publisher check --format json"),
};
inline const QStringList examplesPassword{
    QStringLiteral("fetch-publisher password set"),
    QStringLiteral("printf '%s\\n' \"$PW\" | fetch-publisher password set --stdin"),
    QStringLiteral("fetch-publisher password forget"),
};
inline const QStringList examplesLogTable{
    QStringLiteral("fetch-publisher log-table --sql > fetch-publisher-log.sql"),
};
inline const QStringList examplesHelp{
    QStringLiteral("fetch-publisher help publish"),
    QStringLiteral("fetch-publisher publish --help"),
};
inline constexpr Text helpConfig =
    u"el archivo de configuración a leer en lugar de los demás (como FETCH_PUBLISHER_CONFIG); antes o "
    "después del comando";
inline constexpr Text helpHelp = u"muestra esta ayuda";
inline constexpr Text helpVersion = u"muestra la versión";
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
inline constexpr Text badTarget = u"destino \"%1\" no válido: use root, avatar, graphics o sound";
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

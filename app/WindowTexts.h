#pragma once

#include "core/Texts.h"
#include "store/TableNames.h"

#include <QString>
#include <QStringList>

// The texts only the window says; those the command line says too are in core/Texts.h.
namespace Texts {

inline constexpr Counted countOfLastChanges{u"el último cambio", u"los %1 últimos cambios", u"ningún cambio"};

inline constexpr Text applicationTitle = u"Fetch Publisher";
inline constexpr Text windowCaption = u"Fetch Publisher - velkarisfile";
inline constexpr Text statusPanel = u"vkrs";

// Controls
inline constexpr Text labelAppId = u"AppId";
inline constexpr Text labelVerb = u"Verb";
inline constexpr Text labelLocalFile = u"LocalFile";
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

// Choosing the file
inline constexpr Text fileFilter = u"Archivos XFS (*.xfs)";

inline constexpr Text hazardsQuestion = u"Atención: %1.\n\n¿Publicar de todos modos?";

inline constexpr Text undoHint = u"Ctrl+Z deshace esta publicación.";

inline const QString undoQuestion =
    QStringLiteral("¿Deshacer la última publicación en %2?\n%1\nSe borrará de ") + TableNames::entries +
    QStringLiteral(
        " una entrada igual a cada una de las nombradas y VersionLimit volverá al valor que tenía antes.");

inline constexpr Text historyWindowTitle = u"Historial de cambios";

inline constexpr Text historyFailed = u"Error al leer el historial: ";

inline constexpr Text historyTeamTitle = u"Historial del equipo (%1): %2, de todos los operadores.";
inline constexpr Text historyLocalTitle =
    u"Historial de esta máquina (%1): %2. El servidor no tiene el historial del equipo.";

inline constexpr Text downloadQuestion =
    u"El servidor de descargas no tiene el archivo como lo dice la entrada:\n%1\n\nLos jugadores no podrán "
    "descargarlo. ¿Publicar de todos modos?";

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

inline constexpr Text chosenFileRefused = u"No se puede usar este archivo: %1 No se modificó ningún campo.";

inline constexpr Text fieldNotInteger =
    u"%1: se espera un entero de -2147483648 a 2147483647, en decimal o en hexadecimal ($FF, 0xFF).";

} // namespace Texts

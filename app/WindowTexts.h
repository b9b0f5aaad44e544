#pragma once

#include "core/Texts.h"
#include "store/TableNames.h"

#include <QString>
#include <QStringList>

// The texts only the window says; those the command line says too are in core/Texts.h.
namespace Texts {

inline const Counted countOfLastChanges{QStringLiteral("el último cambio"),
                                        QStringLiteral("los %1 últimos cambios"),
                                        QStringLiteral("ningún cambio")};

inline const QString applicationTitle = QStringLiteral("Fetch Publisher");
inline const QString windowCaption = QStringLiteral("Fetch Publisher - velkarisfile");
inline const QString statusPanel = QStringLiteral("vkrs");

// Controls
inline const QString labelAppId = QStringLiteral("AppId");
inline const QString labelVerb = QStringLiteral("Verb");
inline const QString labelLocalFile = QStringLiteral("LocalFile");
inline const QString labelFileVersion = QStringLiteral("FileVersion");
inline const QString labelFileSize = QStringLiteral("FileSize");
inline const QString labelVersionLimit = QStringLiteral("Version Actual");
inline const QString buttonConnect = QStringLiteral("ConectarDB");
inline const QString buttonRead = QStringLiteral("Obtener datos");
inline const QString buttonPublish = QStringLiteral("Actualizar Nuevo fetch");
inline const QString buttonChooseFile = QStringLiteral("Seleccionar xfs");
inline const QString gridName = QStringLiteral("Lista de fetch");

// The fetch list in the window: what its titles, keys and find bar say. %1, %2: keys as the system writes
// them.
inline const QString hintConnect = QStringLiteral("Abre la conexión con la base de datos.");
inline const QString hintRead = QStringLiteral("Lee VersionLimit y la lista de fetch del servidor (%1).");
inline const QString hintPublish =
    QStringLiteral("Publica la entrada y el VersionLimit. %1 deshace la última publicación; %2 muestra los "
                   "últimos cambios.");
inline const QString hintChooseFile = QStringLiteral("Elige el archivo .xfs que se publica (%1).");
inline const QString hintSort = QStringLiteral(
    "Un clic en un título ordena por esa columna; otro, al revés; el tercero, o %1, vuelve al orden del "
    "servidor. %2 copia las filas elegidas; %3 busca.");
inline const QString menuCopy = QStringLiteral("Copiar");
inline const QString menuSelectAll = QStringLiteral("Seleccionar todo");
inline const QString menuFind = QStringLiteral("Buscar…");
inline const QString menuServerOrder = QStringLiteral("Orden del servidor");
inline const QString findLabel = QStringLiteral("Buscar:");
inline const QString findPlaceholder = QStringLiteral("en cualquier columna, sin distinguir mayúsculas");
inline const QString findClose = QStringLiteral("Cierra la búsqueda y muestra todas las entradas (%1).");
// The rows a find shows of those the list holds: "3 de 1204 entradas", "1 de 1 entrada".
inline QString foundEntries(int shown, int held)
{
    return QStringLiteral("%1 de %2").arg(QString::number(shown), countOfEntries.of(held));
}

// Connect and read
inline const QString connected = QStringLiteral("Conexión exitosa a la base de datos");
inline const QString connectFailed = QStringLiteral("Error al conectar a la base de datos: ");

// Choosing the file
inline const QString fileFilter = QStringLiteral("Archivos XFS (*.xfs)");

inline const QString hazardsQuestion = QStringLiteral("Atención: %1.\n\n¿Publicar de todos modos?");

inline const QString undoHint = QStringLiteral("Ctrl+Z deshace esta publicación.");

inline const QString undoQuestion =
    QStringLiteral("¿Deshacer la última publicación en %2?\n%1\nSe borrará de ") + TableNames::entries +
    QStringLiteral(
        " una entrada igual a cada una de las nombradas y VersionLimit volverá al valor que tenía antes.");

inline const QString historyWindowTitle = QStringLiteral("Historial de cambios");

inline const QString historyFailed = QStringLiteral("Error al leer el historial: ");

inline const QString historyTeamTitle =
    QStringLiteral("Historial del equipo (%1): %2, de todos los operadores.");
inline const QString historyLocalTitle =
    QStringLiteral("Historial de esta máquina (%1): %2. El servidor no tiene el historial del equipo.");

inline const QString downloadQuestion = QStringLiteral(
    "El servidor de descargas no tiene el archivo como lo dice la entrada:\n%1\n\nLos jugadores no podrán "
    "descargarlo. ¿Publicar de todos modos?");

// The window's password dialog.
inline const QString passwordDialogTitle = QStringLiteral("Contraseña de la base de datos");
inline const QString passwordDialogAsk = QStringLiteral("Contraseña de %1:");
inline const QString passwordDialogKeyringRefused =
    QStringLiteral("El servidor rechazó la contraseña guardada en el llavero para %1. Escriba la correcta:");
inline const QString passwordDialogRefused =
    QStringLiteral("El servidor rechazó la contraseña de %1. Escríbala de nuevo:");
inline const QString passwordField = QStringLiteral("Contraseña");
inline const QString rememberInKeyring = QStringLiteral("Recordar en el llavero");
inline const QString replaceInKeyring = QStringLiteral("Reemplazar la guardada en el llavero");
inline const QString buttonAccept = QStringLiteral("Aceptar");
inline const QString buttonCancel = QStringLiteral("Cancelar");

inline const QString chosenFileRefused =
    QStringLiteral("No se puede usar este archivo: %1 No se modificó ningún campo.");

inline const QString fieldNotInteger = QStringLiteral(
    "%1: se espera un entero de -2147483648 a 2147483647, en decimal o en hexadecimal ($FF, 0xFF).");

} // namespace Texts

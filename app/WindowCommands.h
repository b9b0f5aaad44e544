#pragma once

class WindowView;

// What the window's buttons and timer ask for; the window knows no more of its commands than this.
class WindowCommands {
public:
    virtual ~WindowCommands() = default;

    virtual void connectDatabase(WindowView& view) = 0; // "ConectarDB"
    virtual void read(WindowView& view) = 0;            // "Obtener datos"
    virtual void chooseFile(WindowView& view) = 0;      // "Seleccionar xfs"
    virtual void publish(WindowView& view) = 0;         // "Actualizar Nuevo fetch"
    virtual void undo(WindowView& view) = 0;            // Ctrl+Z: takes back the last publish
    virtual void history(WindowView& view) = 0;         // Ctrl+H: the last changes, the team's where known
    virtual void applyTarget(WindowView& view) = 0;     // every tick of the one-second timer
};

#include "app/commands/ConnectCommand.h"

#include "app/BusyCursor.h"
#include "app/TForm1.h"
#include "app/commands/CommandGuard.h"
#include "core/Texts.h"

void connectCommand(TForm1& form)
{
    runGuarded(form.messenger(), Texts::connectFailed, [&] {
        {
            const BusyCursor busy;
            form.store().connect();
        }
        form.messenger().show(Texts::connected);
    });
}

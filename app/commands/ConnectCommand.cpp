#include "ConnectCommand.h"

#include "BusyCursor.h"
#include "CommandGuard.h"
#include "TForm1.h"
#include "Texts.h"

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

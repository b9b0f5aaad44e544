#pragma once

class TForm1;

// "Actualizar Nuevo fetch": adds the prepared entry to the fetch list and sets the application's version
// limit, both or neither, then reads the view again.
void publishCommand(TForm1& form);

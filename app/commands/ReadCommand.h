#pragma once

class TForm1;

// "Obtener datos": reads the version limit into sEdit5 and shows the whole fetch list in the grid.
void readCommand(TForm1& form);

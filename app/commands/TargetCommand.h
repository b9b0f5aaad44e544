#pragma once

class TForm1;

// Each timer tick: writes the chosen target's verb and local path into sEdit2 and sEdit3.
void targetCommand(TForm1& form);

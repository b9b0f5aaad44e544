#pragma once

class TForm1;

// "ConectarDB": opens the connection and says whether it worked.
void connectCommand(TForm1& form);

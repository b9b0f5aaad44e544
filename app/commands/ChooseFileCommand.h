#pragma once

class TForm1;

// "Seleccionar xfs": the chosen file's bare name and size fill filesxfs and FileSize.
void chooseFileCommand(TForm1& form);

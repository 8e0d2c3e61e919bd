#include "program/mainprogram.h"

#include "wingui/winapi.h"

// The program reads no command-line arguments.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    return Main(showCommand);
}

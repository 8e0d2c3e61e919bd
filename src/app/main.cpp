#include "app/mainprogram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program reads no command-line arguments: Qt sees only the name.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrun"));
    return Main();
}

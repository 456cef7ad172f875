// Stands in for the application binary: writes the login entry named by its
// first argument exactly as the application does, with the default program.
#include "storage/LoginItem.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: daxo-activity ENTRY\n", stderr);
        return 2;
    }
    daxo::LoginItem(QString::fromLocal8Bit(argv[1])).setEnabled(true);
    return 0;
}

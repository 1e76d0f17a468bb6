#include "startup/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    orvanel::startProgram();
    return app.exec();
}

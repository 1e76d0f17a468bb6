// Placeholder until the splash and the chooser are built.
#include "startup/Startup.h"

#include "mainwindow/Orvanel.h"

namespace orvanel {

void startProgram()
{
    auto* w = new Orvanel;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

} // namespace orvanel

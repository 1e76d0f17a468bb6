#include "mainwindow/Orvanel.h"

namespace orvanel {

Orvanel::Orvanel(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Orvanel"));
    setWindowTitle(QStringLiteral("Orvanel - Kestrane Host Editor"));
}

} // namespace orvanel

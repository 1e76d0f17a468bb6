#pragma once
// Placeholder main window; the frame comes with the start-up work.
#include <QMainWindow>

namespace orvanel {

class Orvanel : public QMainWindow {
    Q_OBJECT
public:
    explicit Orvanel(QWidget* parent = nullptr);
};

} // namespace orvanel

#pragma once
// The one star map window of its owner (the main window): Tools, View Map
// opens it or brings it to the front, and the owner closes it when the game
// it shows goes (another game loaded, the program ending).

#include <QPointer>

class QWidget;

namespace orvanel {

class Map;

class StarMapHolder {
public:
    // The map opens over `owner` (none: where it was last, or in the middle
    // of the screen) and is its child window.
    explicit StarMapHolder(QWidget* owner = nullptr) : owner_(owner) {}
    ~StarMapHolder() { close(); }
    StarMapHolder(const StarMapHolder&) = delete;
    StarMapHolder& operator=(const StarMapHolder&) = delete;

    // Creates the modeless map, drawn, at its remembered size over the
    // owner; or brings the open one to the front as it is.
    Map* show();
    // Closes an open map, as its Close button does.
    void close();
    // The open map, or null (a map closed by its own button or close box is
    // no longer open, though it is deleted only later).
    Map* open() const;

private:
    QWidget* owner_ = nullptr;
    QPointer<Map> map_;
};

} // namespace orvanel

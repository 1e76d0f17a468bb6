#include "map/StarMapHolder.h"

#include "map/Map.h"
#include "shell/WindowPlace.h"

namespace orvanel {

Map* StarMapHolder::show()
{
    if (Map* map = open()) {
        map->show();
        map->raise();
        map->activateWindow();
        return map;
    }
    auto* map = new Map(owner_);
    map_ = map;
    // At its remembered size, over the owner, on screen.
    const QSize remembered = rememberedWindows().map;
    QRect place(QPoint(), remembered.isValid() ? remembered : map->size());
    if (owner_)
        place.moveCenter(owner_->geometry().center());
    placeOnScreen(map, place);
    map->show();
    map->drawOnCreation();
    return map;
}

void StarMapHolder::close()
{
    if (Map* map = open())
        map->close();
    map_ = nullptr;
}

Map* StarMapHolder::open() const
{
    // Closing hides the map and deletes it later.
    return map_ && !map_->isHidden() ? map_.data() : nullptr;
}

} // namespace orvanel

#pragma once
// Shared by the Ships tab tests: changing one record of a sample game's file
// before the game is loaded.

#include "data/Records.h"
#include "support/GameFixture.h"

namespace orvanel::test {

// Decodes record n of R's file in the fixture, lets `change` edit it and
// writes the file back.
template <class R, class F>
void patch(const GameFixture& g, qint64 n, F change)
{
    QByteArray file = g.bytes(R::File);
    R r = R::decode(file.mid(R::position(n), R::Size));
    change(r);
    file.replace(R::position(n), R::Size, r.encode());
    g.setBytes(R::File, file);
}

} // namespace orvanel::test

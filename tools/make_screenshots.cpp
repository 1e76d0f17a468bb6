// Makes the README's pictures: runs the editor on a fresh sample game, works
// it as a host would (a race chosen, a planet shown; the star map with a
// clicked point) and saves each window as a PNG.
//   orvanel-screenshots OUTPUT_DIR
//   orvanel-screenshots OUTPUT_DIR --panels
// The second form saves every tab of the main window instead, at 1024 x 768
// and at the window's minimum size, to compare the panels' layout, and the
// star map with Colour by Race and the planet names ticked.
// Run it offscreen (QT_QPA_PLATFORM=offscreen): scripts/screenshots.sh does.

#include "data/PlanData.h"
#include "sample/SampleGame.h"
#include "mainwindow/Orvanel.h"
#include "map/Map.h"
#include "shell/AppIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

using namespace orvanel;

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool save(QWidget* window, const QString& dir, const QString& name)
{
    settle();
    const QString path = QDir(dir).filePath(name);
    if (!window->grab().save(path))
        return false;
    QTextStream(stdout) << "wrote " << path << "\n";
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(appIcon());
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: orvanel-screenshots OUTPUT_DIR\n";
        return 2;
    }
    const QString out = args.at(1);
    QDir().mkpath(out);

    QTemporaryDir game;
    QString error;
    if (!writeSampleGame(game.path(), 1, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    const LoadOutcome outcome = Orvanel::loadTables(game.path() + QLatin1Char('/'));
    if (!outcome.ok) {
        QTextStream(stderr) << outcome.error << "\n";
        return 1;
    }

    Orvanel window;
    window.resize(980, 780);
    window.show();
    settle();
    window.raceButtonClicked(2);
    if (args.size() > 2 && args.at(2) == QLatin1String("--panels")) {
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        if (!tabs)
            return 1;
        for (const auto& [size, name] : {std::pair(QSize(1024, 768), QStringLiteral("1024")),
                                         std::pair(window.minimumSize(), QStringLiteral("min"))}) {
            window.resize(size);
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                if (!save(&window, out, QStringLiteral("panel-%1-%2.png").arg(name).arg(t)))
                    return 1;
            }
        }
        Map* map = window.showStarMap();
        settle();
        for (const char* box : {"MapRaceColours", "MapLayer(2)"})
            if (auto* b = map->findChild<QCheckBox*>(QLatin1String(box)))
                b->click();
        return save(map, out, QStringLiteral("map-by-race.png")) ? 0 : 1;
    }
    if (!save(&window, out, QStringLiteral("main-window.png")))
        return 1;
    if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))) {
        tabs->setCurrentIndex(1);
        if (!save(&window, out, QStringLiteral("ships-tab.png")))
            return 1;
        tabs->setCurrentIndex(0);
    }

    Map* map = window.showStarMap();
    settle();
    if (QWidget* picture = map->findChild<QWidget*>(QStringLiteral("Picture1"))) {
        const QPointF at(picture->width() * 0.42, picture->height() * 0.45);
        QMouseEvent press(QEvent::MouseButtonPress, at, picture->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &press);
        // A left click lists as the button is let go (a drag would pan).
        QMouseEvent release(QEvent::MouseButtonRelease, at, picture->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &release);
    }
    if (!save(map, out, QStringLiteral("star-map.png")))
        return 1;
    map->close();
    return 0;
}

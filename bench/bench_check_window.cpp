// The Check Game window listing some 2,700 findings (every planet owned,
// its taxes and happiness out of range; every owned ship of a game of 999
// slots, and 75 more, with its fuel over its tank and its cargo over its hold) beside a bare Qt window showing one label: each made,
// shown and laid out offscreen, then closed, in processor time, best of
// interleaved rounds. Target: the window within 30 ms.

#include "checks/frmCheck.h"
#include "data/PlanData.h"
#include "data/Records.h"
#include "game/Checks.h"
#include "sample/SampleGame.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "ProcessorTime.h"

#include <algorithm>
#include <cstdio>

using namespace orvanel;

namespace {

template <class R, class F>
void changeEvery(const QString& dir, F change)
{
    QFile f(hostFilePath(dir, R::File));
    f.open(QIODevice::ReadWrite);
    QByteArray all = f.readAll();
    for (qint64 n = 1; R::position(n) + R::Size <= all.size(); ++n) {
        R record = R::decode(all.mid(R::position(n), R::Size));
        if (change(record))
            all.replace(R::position(n), R::Size, record.encode());
    }
    f.seek(0);
    f.write(all);
}

void showAndClose(QWidget* w)
{
    w->show();
    QCoreApplication::processEvents();
    delete w;
}

void checkWindow()
{
    showAndClose(new frmCheck(nullptr, {}, {}));
}

void bareWindow()
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QStringLiteral("Check Game"), w));
    w->resize(1100, 480);
    showAndClose(w);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString dir = temp.path() + QLatin1Char('/');
    writeSampleGame(dir, 1, nullptr, SampleGameSize::Large);
    changeEvery<PlanetRecord>(dir, [](PlanetRecord& p) {
        p.Owner = p.Owner > 0 ? p.Owner : 1;
        p.Colonists = std::max(p.Colonists, 1000);
        p.ColonistTaxes = 200;
        p.ColonistHappiness = 200;
        return true;
    });
    int unowned = 0;
    changeEvery<ShipRecord>(dir, [&unowned](ShipRecord& s) {
        if (s.Owner <= 0 && ++unowned <= 75)
            s.Owner = 1;
        s.Neutronium = 30000;
        s.Supplies = 30000;
        return s.Owner > 0;
    });
    PLANDATA.GameDir = dir;
    GameFiles game;
    QString error;
    game.read(dir, &error, checkedFiles());
    const qsizetype findings = checkGame(game).size();

    const auto [bare, check] = bench::bestSecondsPerRun(5, 3, bareWindow, checkWindow);
    std::printf("processor time, best of 5 rounds: Check Game with %lld findings %.1f ms, a bare window with one "
                "label %.1f ms, ratio %.1f (target: the window within 30 ms)\n",
                static_cast<long long>(findings), check * 1e3, bare * 1e3, check / bare);
    return 0;
}

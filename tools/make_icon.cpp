// Writes Orvanel's icon as PNG files of the given sizes: make_icon DIR SIZE...
// Each lands in DIR/SIZExSIZE/apps/orvanel.png, as the hicolor theme lays them out.
#include "shell/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    for (int i = 2; i < args.size(); ++i) {
        const int size = args.at(i).toInt();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        if (!QDir().mkpath(dir) || !orvanel::paintAppIcon(size).save(dir + QStringLiteral("/orvanel.png")))
            return 1;
    }
    return 0;
}

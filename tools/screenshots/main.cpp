// daxo-screenshots OUTPUT_DIR [NAME...]: writes NAME.png for every registered
// picture (or the ones named) into OUTPUT_DIR.
#include "Shot.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The same pictures whatever the machine's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("usage: daxo-screenshots OUTPUT_DIR [NAME...]\n", stderr);
        return 2;
    }
    const QDir out(args.takeFirst());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "daxo-screenshots: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    int written = 0;
    for (const screenshots::Shot& shot : screenshots::shots()) {
        if (!args.isEmpty() && !args.contains(shot.name))
            continue;
        std::unique_ptr<QWidget> widget(shot.make());
        widget->show();
        QApplication::processEvents();
        const QString file = out.filePath(shot.name + QStringLiteral(".png"));
        if (!widget->grab().save(file)) {
            std::fprintf(stderr, "daxo-screenshots: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        ++written;
    }
    return written > 0 ? 0 : 1;
}

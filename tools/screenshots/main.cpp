// daxo-screenshots [--dark] OUTPUT_DIR [NAME...]: writes NAME.png for every
// registered picture (or the ones named) into OUTPUT_DIR; --dark draws them on
// a dark palette, as a desktop with a dark theme gives. QT_SCALE_FACTOR=2
// draws them as on a screen at twice the scale.
#include "Shot.h"

#include "ui/Translations.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// The Active and Inactive groups get the same colours. In the Disabled group, only the three text
// roles are dimmed and the window, button and base backgrounds are repeated; every other disabled
// role keeps QPalette's default.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(0x2d, 0x2d, 0x30), base(0x1e, 0x1e, 0x20), text(0xe8, 0xe8, 0xea);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
        dark.setColor(group, QPalette::Highlight, QColor(0x2f, 0x6f, 0xd0));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
        dark.setColor(group, QPalette::Light, QColor(0x4a, 0x4a, 0x4e));
        dark.setColor(group, QPalette::Midlight, QColor(0x3c, 0x3c, 0x40));
        dark.setColor(group, QPalette::Mid, QColor(0x24, 0x24, 0x26));
        dark.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x1a));
        dark.setColor(group, QPalette::Shadow, Qt::black);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(QPalette::Disabled, role, QColor(0x76, 0x76, 0x7a));
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Button, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, base);
    return dark;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so that no display is needed; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The same pictures whatever the machine's formats: English ones, unless
    // the user's language has a translation (LANGUAGE=de): then that language's.
    QLocale::setDefault(daxo::ui::installTranslations(app).value_or(QLocale(QLocale::English, QLocale::UnitedStates)));
    QStringList args = app.arguments().mid(1);
    // --dark is recognised only as the first argument.
    if (!args.isEmpty() && args.first() == QLatin1String("--dark")) {
        args.removeFirst();
        app.setPalette(darkPalette());
    }
    if (args.isEmpty()) {
        std::fputs("usage: daxo-screenshots [--dark] OUTPUT_DIR [NAME...]\n", stderr);
        return 2;
    }
    // The first remaining argument is the output directory; any further ones filter the pictures
    // by name.
    const QDir out(args.takeFirst());
    // mkpath(".") creates the directory, with its parents, if it does not exist.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "daxo-screenshots: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    int written = 0;
    for (const screenshots::Shot& shot : screenshots::shots()) {
        // A name that matches no registered picture is ignored. If none match, nothing is written
        // and the exit status is 1.
        if (!args.isEmpty() && !args.contains(shot.name))
            continue;
        // Takes ownership of the widget, as Shot::make requires of its caller; it is deleted after
        // each picture.
        std::unique_ptr<QWidget> widget(shot.make());
        widget->show();
        // Events are processed after show() so the widget is laid out before it is grabbed.
        QApplication::processEvents();
        const QString file = out.filePath(shot.name + QStringLiteral(".png"));
        // The first file that cannot be saved stops the run with exit 1, keeping the files already
        // written.
        if (!widget->grab().save(file)) {
            std::fprintf(stderr, "daxo-screenshots: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        ++written;
    }
    return written > 0 ? 0 : 1;
}

#include "ui/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

using namespace daxo::ui;

TEST(Symbols, AreDrawnInThePalettesTextColour)
{
    const QPalette original = QApplication::palette();
    // The most opaque pixel of the symbol: its ink.
    const auto ink = [](const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
        const QImage image = icon.pixmap(QSize(32, 32), 1.0, mode).toImage();
        QColor best(Qt::transparent);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > best.alpha())
                    best = image.pixelColor(x, y);
        return best;
    };
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    QApplication::setPalette(dark);
    // Every bundled symbol is drawn in the text colour, unless it has a colour of its own.
    const QStringList names = QDir(QStringLiteral(":/symbols")).entryList();
    ASSERT_FALSE(names.isEmpty());
    for (QString name : names) {
        name.chop(4); // ".svg"
        const QIcon icon = symbol(name);
        if (ink(icon).hsvSaturationF() > 0.3)
            continue;
        EXPECT_EQ(ink(icon).rgb(), QColor(0xee, 0xee, 0xee).rgb()) << qPrintable(name);
        EXPECT_EQ(ink(icon, QIcon::Disabled).rgb(), QColor(0x70, 0x70, 0x70).rgb()) << qPrintable(name);
    }
    // The same icon follows a palette that changes while it is shown.
    const QIcon gear = symbol(QStringLiteral("gearshape"));
    QPalette light;
    light.setColor(QPalette::WindowText, QColor(0x1d, 0x1d, 0x1f));
    QApplication::setPalette(light);
    EXPECT_EQ(ink(gear).rgb(), QColor(0x1d, 0x1d, 0x1f).rgb());
    // Coloured symbols keep their colour.
    EXPECT_EQ(ink(symbol(QStringLiteral("checkmark.shield"))).rgb(), QColor(0x2e, 0x9e, 0x48).rgb());
    EXPECT_FALSE(symbol(QStringLiteral("gearshape")).isNull());
    // At a scale of 2 a symbol is drawn with twice the pixels, not enlarged.
    const QPixmap sharp = gear.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    QApplication::setPalette(original);
}

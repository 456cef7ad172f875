#include "ui/tray/PanelPlacement.h"

#include <gtest/gtest.h>

using namespace daxo;

TEST(PanelPlacement, OpensNextToTheIconOrPointerAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize panel(340, 400);
    struct Case {
        const char* name;
        QRect screen;
        std::optional<QRect> icon;
        QPoint pointer;
        QSize panel;
        QPoint expected;
    };
    const Case cases[] = {
        {"under an icon in a top bar", screen, QRect(600, 0, 24, 24), {5, 5}, panel, {442, 28}},
        {"above an icon in a bottom bar", screen, QRect(600, 776, 24, 24), {5, 5}, panel, {442, 372}},
        {"pushed left at the right edge", screen, QRect(1256, 0, 24, 24), {5, 5}, panel, {940, 28}},
        {"pushed right at the left edge", screen, QRect(0, 776, 24, 24), {5, 5}, panel, {0, 372}},
        {"near the pointer without icon geometry", screen, std::nullopt, {100, 50}, panel, {0, 55}},
        {"empty icon geometry counts as none", screen, QRect(), {700, 700}, panel, {530, 296}},
        {"second screen to the right", QRect(1280, 0, 1920, 1080), QRect(3170, 0, 22, 22), {0, 0}, panel,
         {2860, 26}},
        {"taller than the screen: top edge", QRect(0, 0, 800, 300), QRect(10, 0, 20, 20), {0, 0}, panel,
         {0, 0}},
        {"screen offset by a panel bar", QRect(0, 30, 1280, 770), std::nullopt, {1279, 31}, panel,
         {940, 36}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelPlacement::position(c.screen, c.icon, c.pointer, c.panel), c.expected) << c.name;
}

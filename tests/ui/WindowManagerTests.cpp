#include "app/WindowManager.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

using namespace daxo;

TEST(WindowManager, OneWindowPerIdentifierAndAFreshOneAfterClosing)
{
    WindowManager windows;
    int made = 0;
    windows.registerWindow(QStringLiteral("settings"), QStringLiteral("DAXO Settings"), QSize(620, 520), [&] {
        ++made;
        return new QWidget;
    });
    EXPECT_EQ(windows.show(QStringLiteral("unknown")), nullptr);

    QWidget* first = windows.show(QStringLiteral("settings"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("DAXO Settings"));
    EXPECT_EQ(first->size(), QSize(620, 520));
    EXPECT_EQ(windows.show(QStringLiteral("settings")), first);
    EXPECT_EQ(made, 1);

    // Closed by the program or by the user's close button: forgotten alike.
    windows.close(QStringLiteral("settings"));
    EXPECT_EQ(windows.window(QStringLiteral("settings")), nullptr);
    QWidget* second = windows.show(QStringLiteral("settings"));
    EXPECT_EQ(made, 2);
    second->close();
    EXPECT_EQ(windows.window(QStringLiteral("settings")), nullptr);
    windows.show(QStringLiteral("settings"));
    EXPECT_EQ(made, 3);
}

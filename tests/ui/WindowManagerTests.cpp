/*
 * Tests a WindowManager that makes a registered window on demand through its factory, gives it the
 * registered title and size, and hands back the same widget while it stays open. Once the window
 * is closed, whether through close() or by the widget itself, it is forgotten and the next show()
 * builds a fresh one. A second test asks for twice the screen's available size and checks that the
 * window is fitted inside the available area, has no maximum size, and has a minimum size the
 * screen can hold.
 */
#include "ui/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

using namespace daxo::ui;

TEST(WindowManager, OneWindowPerIdentifierAndAFreshOneAfterClosing)
{
    WindowManager windows;
    int made = 0;
    windows.registerWindow(QStringLiteral("settings"), QStringLiteral("DAXO Settings"), QSize(620, 520), [&] {
        ++made;
        return new QWidget;
    });
    // An identifier that was never registered gives nullptr, and `made` stays 0, so no factory
    // runs.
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
    // The factory runs again only because the closed window was forgotten; the same holds after
    // the user-style close() below, which brings the count to 3.
    EXPECT_EQ(made, 2);
    second->close();
    EXPECT_EQ(windows.window(QStringLiteral("settings")), nullptr);
    windows.show(QStringLiteral("settings"));
    EXPECT_EQ(made, 3);
}

TEST(WindowManager, AWindowTooLargeForTheScreenFitsItAndCanBeResized)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    WindowManager windows;
    // As a 620 × 520 window asks at a scale of 2 on a 1366 × 768 screen.
    const QSize large = area.size() * 2;
    windows.registerWindow(QStringLiteral("settings"), QStringLiteral("DAXO Settings"), large, [large] {
        auto* content = new QWidget;
        content->setMinimumSize(large);
        return content;
    });
    QWidget* window = windows.show(QStringLiteral("settings"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(area.contains(window->geometry())) << window->width() << "x" << window->height();
    // The user may make it larger again, and smaller down to what the screen holds.
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(area.contains(QRect(area.topLeft(), window->minimumSize())));
}

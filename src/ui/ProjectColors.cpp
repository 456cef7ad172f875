#include "ui/ProjectColors.h"

#include <QHash>
#include <QPalette>
#include <array>

namespace daxo::ui {

namespace {

// Ten hues that stay apart on light and dark backgrounds.
constexpr std::array<QRgb, 10> hues = {0x4e79a7, 0xf28e2b, 0x59a14f, 0xe15759, 0xb07aa1,
                                       0x76b7b2, 0xedc948, 0xff9da7, 0x9c755f, 0x3f9fd8};

} // namespace

QColor projectColor(const QString& folderUuid)
{
    // A fixed seed: the process's random one would change colours at every start.
    return QColor(hues[qHash(folderUuid, 0) % hues.size()]);
}

QColor unattributedColor(const QPalette& palette)
{
    // Between the text and the window's colour: as plain on a dark palette as
    // on a light one (a dark palette's Mid is nearly its window colour).
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    const auto mix = [](int a, int b) { return (2 * a + 3 * b) / 5; };
    return QColor(mix(text.red(), window.red()), mix(text.green(), window.green()), mix(text.blue(), window.blue()));
}

} // namespace daxo::ui

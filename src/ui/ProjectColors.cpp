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
    QColor color = palette.color(QPalette::Mid);
    color.setAlpha(200);
    return color;
}

} // namespace daxo::ui

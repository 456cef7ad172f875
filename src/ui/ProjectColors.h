#pragma once

#include <QColor>
#include <QString>

class QPalette;

// The colours that tell projects apart in the timeline and the week's chart.
namespace daxo::ui {

// The same colour for a project wherever and whenever it is drawn.
QColor projectColor(const QString& folderUuid);
// Work no project claimed: a neutral tone of the palette.
QColor unattributedColor(const QPalette& palette);

} // namespace daxo::ui

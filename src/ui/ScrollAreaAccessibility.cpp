#include "ui/ScrollAreaAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollArea>

namespace daxo::ui {

namespace {

// Asked before Qt's own factory, for the most derived class first.
QAccessibleInterface* scrollAreaInterface(const QString&, QObject* object)
{
    if (auto* area = qobject_cast<QScrollArea*>(object))
        return new QAccessibleWidget(area, QAccessible::Client);
    return nullptr;
}

} // namespace

void installScrollAreaAccessibility()
{
    QAccessible::installFactory(&scrollAreaInterface);
}

} // namespace daxo::ui

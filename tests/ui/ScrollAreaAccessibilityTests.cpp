#include "ui/ScrollAreaAccessibility.h"

#include <QAccessible>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace daxo;

// A screen reader counts a scroll area's children, then the vertical scroll
// bar goes away (the page is turned); asking for the children it counted
// finds nothing where one is gone, and never reads past the end.
TEST(ScrollAreaAccessibility, ChildrenAskedForAfterTheyWentAwayAreNothing)
{
    ui::installScrollAreaAccessibility();
    QScrollArea area;
    auto* content = new QWidget;
    content->setMinimumHeight(2000);
    area.setWidget(content);
    area.resize(200, 100);
    area.show();
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(shown, nullptr);
    const int counted = shown->childCount();
    ASSERT_GE(counted, 2) << "the viewport and the scroll bar";

    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.hide();
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&area);
    for (int i = 0; i < counted; ++i) {
        if (QAccessibleInterface* child = hidden->child(i)) {
            EXPECT_TRUE(child->isValid()) << i;
        }
    }
    EXPECT_EQ(hidden->child(counted + 5), nullptr);
    EXPECT_EQ(hidden->child(-1), nullptr);
    EXPECT_EQ(hidden->child(0)->object(), area.viewport());
}

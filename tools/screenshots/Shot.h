#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace screenshots {

struct Shot {
    QString name;                      // the file name, without ".png"
    std::function<QWidget*()> make;    // the widget to render, owned by the caller
};

// Pictures register themselves from their own file:
//   static const screenshots::Registration reg{{"panel-tracking", makePanel}};
struct Registration {
    explicit Registration(Shot shot);
};

const std::vector<Shot>& shots();

} // namespace screenshots

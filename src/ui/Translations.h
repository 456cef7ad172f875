#pragma once

#include <QLocale>
#include <optional>

class QCoreApplication;

namespace daxo::ui {

// Installs the application's texts and Qt's own (standard buttons) in the
// first of the user's languages that is English or has a translation. The
// source texts are English, so English users get no translator at all.
// The language installed, if any.
std::optional<QLocale> installTranslations(QCoreApplication& app, const QLocale& locale = QLocale::system());

} // namespace daxo::ui

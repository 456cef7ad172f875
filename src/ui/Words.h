#pragma once

#include <QString>

namespace daxo::ui {

// The texts that name macOS, said the way this desktop says them. Every such
// text the user reads goes through here with its original wording, so that
// all platform words live in one table. Other texts come back unchanged.
QString said(const QString& text);

} // namespace daxo::ui

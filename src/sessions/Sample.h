#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace daxo {

// One observation of the front window, made by one sampler tick.
struct Sample {
    QDateTime at;
    QString appName;
    std::optional<QString> bundleId;
    QString title;                       // "" without a window or title
    std::optional<QString> documentPath;
    // The document's name as the title shows it, when no path is known: it
    // tells documents apart but is never taken for a path.
    std::optional<QString> documentName;
    std::optional<QString> url;          // without user, password, query and fragment
    double idleSeconds = 0;
    bool isFullScreen = false;

    bool operator==(const Sample&) const = default;
};

} // namespace daxo

#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace daxo {

// What the sampler is doing at a tick. Only the fields of the current kind
// are set, so equality of two statuses is equality of kind and value.
struct SamplerStatus {
    enum class Kind {
        Tracking,            // app: an allowed application is in front, the user is active
        Paused,              // until: tracking is paused until then
        AppNotTracked,       // app: the front application is not allowed
        Idle,                // nothing usable in front, we are in front, or the user is idle
        OutsideWorkHours,
        PrivateWindow,       // a private browser window or an ignored site
        BrowserNeedsAccessibility, // app, entry: a browser in front shows its pages to no one
        NeedsAccessibility,  // window information cannot be read
        SignedOut,
        Stopped,             // the sampler is not running
    };

    Kind kind = Kind::Stopped;
    QString app;             // Tracking, AppNotTracked
    QDateTime until;         // Paused
    QString entry;           // BrowserNeedsAccessibility: the browser's desktop id

    static SamplerStatus tracking(const QString& app) { return {Kind::Tracking, app, {}, {}}; }
    static SamplerStatus paused(const QDateTime& until) { return {Kind::Paused, {}, until, {}}; }
    static SamplerStatus appNotTracked(const QString& app) { return {Kind::AppNotTracked, app, {}, {}}; }
    static SamplerStatus idle() { return {Kind::Idle, {}, {}, {}}; }
    static SamplerStatus outsideWorkHours() { return {Kind::OutsideWorkHours, {}, {}, {}}; }
    static SamplerStatus privateWindow() { return {Kind::PrivateWindow, {}, {}, {}}; }
    static SamplerStatus browserNeedsAccessibility(const QString& app, const QString& entry)
    {
        return {Kind::BrowserNeedsAccessibility, app, {}, entry};
    }
    static SamplerStatus needsAccessibility() { return {Kind::NeedsAccessibility, {}, {}, {}}; }
    static SamplerStatus signedOut() { return {Kind::SignedOut, {}, {}, {}}; }
    static SamplerStatus stopped() { return {Kind::Stopped, {}, {}, {}}; }

    bool operator==(const SamplerStatus&) const = default;
};

// "tracking", "paused", "appNotTracked", "idle", "outsideWorkHours",
// "privateWindow", "browserNeedsAccessibility", "needsAccessibility", "signedOut", "stopped".
QString samplerStatusWord(SamplerStatus::Kind kind);
std::optional<SamplerStatus::Kind> samplerStatusKindFromWord(const QString& word);

} // namespace daxo

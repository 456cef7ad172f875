#pragma once

#include "capture/AccessibilityStatus.h"
#include "capture/BrowserSetup.h"
#include "capture/Sampler.h"
#include "capture/SystemEventSource.h"
#include "common/Scheduler.h"

#include <QString>

#include <memory>

namespace daxo {

// The desktop as the pipeline sees it: the sampler's reads (used on the
// sampler's thread), the sleep/lock/log-out events and the accessibility
// switch (both on the main thread).
struct PipelinePlatform {
    Sampler::Platform sampler;
    std::shared_ptr<SystemEventSource> events;
    std::shared_ptr<AccessibilitySupport> accessibility;
    // Sets up browsers to show their pages (main thread); this user's own.
    std::shared_ptr<BrowserSetup> browsers = BrowserSetup::forThisUser();
    // The user's home directory, whose path gives the matcher no words.
    QString homeDirectory{};

    // This computer's desktop: X11, AT-SPI, logind and the session bus.
    static PipelinePlatform desktop(Scheduler& scheduler);
    // A desktop that shows nothing and tells nothing by itself: samples,
    // statuses and events are handed to the pipeline by its owner (replays,
    // tests). Accessibility counts as granted.
    static PipelinePlatform inert();
};

} // namespace daxo

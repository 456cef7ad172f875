#include "capture/SamplerStatus.h"

#include <array>
#include <utility>

namespace daxo {

namespace {
using Kind = SamplerStatus::Kind;
constexpr std::array<std::pair<Kind, const char*>, 10> kWords{{
    {Kind::Tracking, "tracking"},
    {Kind::Paused, "paused"},
    {Kind::AppNotTracked, "appNotTracked"},
    {Kind::Idle, "idle"},
    {Kind::OutsideWorkHours, "outsideWorkHours"},
    {Kind::PrivateWindow, "privateWindow"},
    {Kind::BrowserNeedsAccessibility, "browserNeedsAccessibility"},
    {Kind::NeedsAccessibility, "needsAccessibility"},
    {Kind::SignedOut, "signedOut"},
    {Kind::Stopped, "stopped"},
}};
} // namespace

QString samplerStatusWord(SamplerStatus::Kind kind)
{
    for (const auto& [k, word] : kWords)
        if (k == kind)
            return QString::fromLatin1(word);
    return {};
}

std::optional<SamplerStatus::Kind> samplerStatusKindFromWord(const QString& word)
{
    for (const auto& [k, w] : kWords)
        if (word == QLatin1String(w))
            return k;
    return std::nullopt;
}

} // namespace daxo

// daxoctl probe [--watch]: what the sampler sees right now, as one JSON object
// a line; with --watch every 5 seconds until interrupted. It uses the user's
// settings and the catalog, but not the sign-in gate.
#include "Command.h"
#include "Context.h"

#include "capture/LinuxWindowProbe.h"
#include "capture/Sampler.h"
#include "capture/gnome/GnomeDesktop.h"
#include "common/TerminationSignals.h"
#include "pipeline/SettingsPolicy.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

using namespace daxoctl;
using namespace daxo;

namespace {

// Remembers the front application the tick read, so an application that is
// not tracked can still be named.
class RecordingFront : public FrontApplicationSource {
public:
    explicit RecordingFront(std::shared_ptr<FrontApplicationSource> inner) : m_inner(std::move(inner)) {}
    std::optional<FrontApplication> frontApplication() override { return last = m_inner->frontApplication(); }
    std::optional<FrontApplication> last;

private:
    std::shared_ptr<FrontApplicationSource> m_inner;
};

QJsonValue orNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

struct Tick {
    QDateTime at;
    QString backend;
    SamplerStatus status;
    std::optional<Sample> sample;
    std::optional<FrontApplication> front;
    std::optional<double> idleSeconds;
};

QString line(const Tick& t)
{
    const std::optional<Sample>& s = t.sample;
    // "at" first, so that a recorded --watch replays as it is.
    const QList<std::pair<QString, QJsonValue>> members = {
        {"at", t.at.toUTC().toString(Qt::ISODateWithMs)},
        {"backend", t.backend},
        {"status", samplerStatusWord(t.status.kind)},
        {"appName", orNull(s ? s->appName : t.front ? t.front->name : std::nullopt)},
        {"bundleId", orNull(s ? s->bundleId : t.front ? t.front->bundleId : std::nullopt)},
        {"title", s ? QJsonValue(s->title) : QJsonValue()},
        {"documentPath", orNull(s ? s->documentPath : std::nullopt)},
        {"documentName", orNull(s ? s->documentName : std::nullopt)},
        {"url", orNull(s ? s->url : std::nullopt)},
        {"isFullScreen", s ? QJsonValue(s->isFullScreen) : QJsonValue()},
        {"idleSeconds", t.idleSeconds ? QJsonValue(*t.idleSeconds) : QJsonValue()},
    };
    QList<std::pair<QString, QString>> texts;
    for (const auto& [key, value] : members)
        texts.append({key, jsonText(value)});
    if (t.status.kind == SamplerStatus::Kind::Paused)
        texts.append({"until", jsonText(t.status.until.toUTC().toString(Qt::ISODateWithMs))});
    return jsonObjectText(texts);
}

QString gnomeAdvice(GnomeDesktop* gnome)
{
    switch (gnome ? gnome->extensionState() : GnomeDesktop::ExtensionState::ShellNotAnswering) {
    case GnomeDesktop::ExtensionState::NotInstalled:
        return QStringLiteral("the DAXO Activity extension of GNOME Shell is not installed (see the README's Desktops section)");
    case GnomeDesktop::ExtensionState::Disabled:
        return QStringLiteral("the DAXO Activity extension of GNOME Shell is not enabled: "
                              "gnome-extensions enable %1")
            .arg(GnomeDesktop::extensionUuid);
    case GnomeDesktop::ExtensionState::Failed:
        return QStringLiteral("GNOME Shell could not start the DAXO Activity extension: "
                              "gnome-extensions info %1 tells why")
            .arg(GnomeDesktop::extensionUuid);
    case GnomeDesktop::ExtensionState::ShellNotAnswering:
    case GnomeDesktop::ExtensionState::Enabled:
        break;
    }
    return QStringLiteral("this needs GNOME Shell with the DAXO Activity extension enabled");
}

// What the chosen desktop layer needs before it can read windows.
QString accessAdvice(DesktopKind desktop, const Sampler::Platform& platform)
{
    switch (desktop) {
    case DesktopKind::Wlroots:
        return QStringLiteral("this needs a Wayland compositor (WAYLAND_DISPLAY=%1) that offers wlroots' "
                              "foreign toplevel management")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    case DesktopKind::Kde:
        return QStringLiteral("this needs KWin on the session bus, with scripting enabled");
    case DesktopKind::Gnome:
        return gnomeAdvice(dynamic_cast<GnomeDesktop*>(platform.trust.get()));
    case DesktopKind::X11:
        break;
    }
    return QStringLiteral("this needs an X11 display (DISPLAY=%1) with a window manager that supports EWMH")
        .arg(qEnvironmentVariable("DISPLAY"));
}

int run(daxoctl::Context& context, const QStringList& arguments)
{
    Args args(arguments);
    const bool watch = args.flag(QStringLiteral("--watch"));
    if (!args.positional().isEmpty())
        throw UsageError("takes no arguments but --watch");

    // SIGTERM or Ctrl+C ends the probe through its normal exit, so that the
    // desktop layer undoes what it set up (KWin's script).
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::received, qApp, &QCoreApplication::quit);

    const DesktopKind desktop = currentDesktopKind();
    // DAXO's GNOME Shell extension answers the holder of this name; it is
    // released when the probe ends.
    if (desktop == DesktopKind::Gnome)
        QDBusConnection::sessionBus().registerService(QString::fromLatin1(GnomeDesktop::probeBusName));
    Sampler::Platform platform = linuxSamplerPlatform(desktop);
    auto front = std::make_shared<RecordingFront>(platform.front);
    const auto idle = platform.idle;
    platform.front = front;
    Sampler sampler(platform);

    Tick tick;
    QObject::connect(&sampler, &Sampler::sampled, [&](const Sample& s) { tick.sample = s; });
    QObject::connect(&sampler, &Sampler::reported, [&](const SamplerStatus& s) { tick.status = s; });
    // Counted as signed in: the probe leaves the sign-in gate out.
    sampler.setPolicy(samplingPolicy(context.settings(), true));

    const auto probeOnce = [&] {
        tick = {};
        tick.at = SystemClock::instance().now();
        tick.backend = desktopKindWord(desktop);
        front->last.reset();
        sampler.tick();
        tick.front = front->last;
        if (tick.sample) {
            tick.at = tick.sample->at;
            tick.idleSeconds = tick.sample->idleSeconds;
        } else if (tick.status != SamplerStatus::needsAccessibility())
            tick.idleSeconds = idle->idleSeconds();
        outJson(line(tick));
    };

    probeOnce();
    if (tick.status == SamplerStatus::needsAccessibility())
        err(QStringLiteral("window information cannot be read: ") + accessAdvice(desktop, platform));
    if (!watch)
        return 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, probeOnce);
    timer.start(Sampler::intervalMsecs);
    return QCoreApplication::exec();
}

const Registration reg{{"probe", "[--watch]", run,
        "What the sampler sees right now, as JSON; every 5 seconds with --watch."}};

} // namespace

#include "capture/Sampler.h"

#include "capture/BrowserLaunch.h"
#include "capture/SampledAddress.h"
#include "catalog/AppCatalog.h"
#include "catalog/WindowTitles.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>

namespace daxo {

// State shared by the sampler, its ticking thread and the deliveries posted
// to the main thread, so that neither side can outlive what it touches.
struct Sampler::Shared : std::enable_shared_from_this<Shared> {
    Platform platform;
    const Clock* clock;
    qint64 ownPid = QCoreApplication::applicationPid();

    // Touched on the main thread only.
    Sampler* owner = nullptr;
    // Bumped by start(), stop() and destruction: a tick of an older
    // generation delivers nothing.
    std::atomic<quint64> generation{0};

    mutable std::mutex mutex;
    SamplingPolicy policy;   // guarded by mutex

    bool current(quint64 gen) const { return owner && generation.load() == gen; }

    SamplingPolicy currentPolicy() const
    {
        std::lock_guard lock(mutex);
        return policy;
    }

    // Runs fn(owner) on the main thread, unless the sampler was stopped or
    // destroyed first. `direct` is a tick() made on the main thread itself.
    template <class F>
    void deliver(quint64 gen, bool direct, F fn)
    {
        if (direct) {
            fn(*owner);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = shared_from_this(), gen, fn] {
                if (self->current(gen))
                    fn(*self->owner);
            },
            Qt::QueuedConnection);
    }

    void tick(quint64 gen, bool direct);
};

void Sampler::Shared::tick(quint64 gen, bool direct)
{
    const QDateTime now = clock->now();
    const SamplingPolicy policy = currentPolicy();
    const auto report = [&](const SamplerStatus& status) {
        deliver(gen, direct, [status](Sampler& s) { Q_EMIT s.reported(status); });
    };

    if (const auto gated = sampling::gate(policy, now)) {
        report(*gated);
        return;
    }

    if (!platform.trust->isTrusted()) {
        report(SamplerStatus::needsAccessibility());
        return;
    }

    const std::optional<FrontApplication> app = platform.front->frontApplication();
    if (!app || !app->name || app->name->isEmpty() || app->pid == ownPid) {
        report(SamplerStatus::idle());
        return;
    }
    const QString name = *app->name;

    if (!sampling::allows(policy, app->bundleId, name)) {
        report(SamplerStatus::appNotTracked(name));
        return;
    }

    const bool wantsURL = AppCatalog::isBrowser(app->bundleId);
    const std::optional<AXWindowInfo> window = platform.probe->focusedWindow(app->pid, wantsURL);
    const QString shownTitle = window ? window->title : QString();
    const bool privateWindow = AppCatalog::isPrivateWindow(shownTitle)
        || (window && window->accessibleName && AppCatalog::isPrivateWindow(*window->accessibleName));
    if (privateWindow) {
        report(SamplerStatus::privateWindow());
        return;
    }

    std::optional<QString> address;
    if (window && window->url) {
        if (SampledAddress::isIgnoredSite(*window->url)) {
            report(SamplerStatus::privateWindow());
            return;
        }
        address = SampledAddress::cleaned(*window->url);
    }

    // Without a page address the ignored-site test cannot run: a browser
    // that shows its pages to no one (started without the flag) is not
    // sampled at all. One window without an address (a new tab, the
    // browser's settings) is sampled as it is.
    if (!address && platform.processes && AppCatalog::isChromiumBrowser(app->bundleId)) {
        const auto arguments = platform.processes->arguments(app->pid);
        if (arguments && !BrowserLaunch::hasAccessibilityFlag(*arguments)) {
            report(SamplerStatus::browserNeedsAccessibility(name, app->bundleId.value_or(QString())));
            return;
        }
    }

    const QString title = AppCatalog::titleAsMeant(app->bundleId, name, shownTitle);
    std::optional<QString> documentPath = window ? window->documentPath : std::nullopt;
    std::optional<QString> documentName;
    // A browser's documents are its pages.
    if (!documentPath && !wantsURL) {
        if (platform.recent)
            documentPath = platform.recent->documentFor(*app, title);
        if (!documentPath)
            documentName = AppCatalog::documentNameInTitle(app->bundleId, name, title);
    }

    const double idle = platform.idle->idleSeconds();

    Sample sample;
    sample.at = now;
    sample.appName = name;
    sample.bundleId = app->bundleId;
    sample.title = title;
    sample.documentPath = documentPath;
    sample.documentName = documentName;
    sample.isFullScreen = window && window->isFullScreen;
    sample.url = address;
    sample.idleSeconds = idle;
    deliver(gen, direct, [sample](Sampler& s) { Q_EMIT s.sampled(sample); });

    report(idle >= idleAfterSeconds ? SamplerStatus::idle() : SamplerStatus::tracking(name));
}

// Lives on the ticking thread and owns the timer there.
class Sampler::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    void run(quint64 gen)
    {
        if (!m_timer) {
            m_timer = new QTimer(this);
            // Coarse timers may fire 5 % late: well within the allowed half second.
            m_timer->setTimerType(Qt::CoarseTimer);
            connect(m_timer, &QTimer::timeout, this, [this] {
                m_timer->setInterval(intervalMsecs);
                m_shared->tick(m_gen, false);
            });
        }
        m_gen = gen;
        m_timer->start(firstTickMsecs);
    }

    void tickNow()
    {
        // The timeout handler puts the interval back.
        if (m_timer && m_timer->isActive())
            m_timer->start(0);
    }

    void halt()
    {
        if (m_timer)
            m_timer->stop();
    }

private:
    std::shared_ptr<Shared> m_shared;
    QTimer* m_timer = nullptr;
    quint64 m_gen = 0;
};

Sampler::Sampler(Platform platform, const Clock& clock, QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    Q_ASSERT(platform.trust && platform.front && platform.probe && platform.idle);
    m_shared->platform = std::move(platform);
    m_shared->clock = &clock;
    m_shared->owner = this;
}

Sampler::~Sampler()
{
    m_shared->owner = nullptr;
    ++m_shared->generation;
    if (m_thread) {
        // A tick in a platform read finishes it (each read is bounded); what
        // it posts to the main thread is dropped there.
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

void Sampler::start()
{
    stop();
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("daxo-sampler"));
        m_worker = new Worker(m_shared);
        m_worker->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread->start(QThread::LowPriority);
    }
    const quint64 gen = m_shared->generation.load();
    QMetaObject::invokeMethod(m_worker, [w = m_worker, gen] { w->run(gen); }, Qt::QueuedConnection);
    m_running = true;
}

void Sampler::stop()
{
    ++m_shared->generation;
    if (m_running) {
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->halt(); }, Qt::QueuedConnection);
        m_running = false;
    }
    Q_EMIT reported(SamplerStatus::stopped());
}

void Sampler::setPolicy(const SamplingPolicy& policy)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->policy = policy;
}

SamplingPolicy Sampler::policy() const
{
    return m_shared->currentPolicy();
}

void Sampler::tickSoon()
{
    if (m_running)
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->tickNow(); }, Qt::QueuedConnection);
}

void Sampler::tick()
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_shared->tick(m_shared->generation.load(), true);
}

} // namespace daxo

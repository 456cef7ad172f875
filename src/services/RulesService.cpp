#include "services/RulesService.h"

#include "backend/APIClient.h"
#include "common/Uuid.h"
#include "pipeline/Pipeline.h"
#include "services/Published.h"
#include "storage/Store.h"

#include <QPointer>
#include <algorithm>
#include <exception>

namespace daxo {

namespace {

const QString rulesKey = QStringLiteral("rules");
const QString outboxKey = QStringLiteral("ruleOutbox");
const QString assignSource = QStringLiteral("assign");

// A rule that does what `rule` does: making `rule` would only duplicate it.
const MatcherRule* findSame(const QList<MatcherRule>& rules, const MatcherRule& rule)
{
    const auto it = std::find_if(rules.begin(), rules.end(), [&](const MatcherRule& r) { return sameEffect(r, rule); });
    return it == rules.end() ? nullptr : &*it;
}

bool containsUuid(const QList<MatcherRule>& rules, const QString& uuid)
{
    return std::any_of(rules.begin(), rules.end(), [&](const MatcherRule& r) { return r.uuid == uuid; });
}

// The service answered that it will never take this rule (an unknown project,
// say), as opposed to a failure that a later attempt may not meet.
bool isRefusal(const APIError& error)
{
    const int status = error.status();
    return error.kind() == APIError::Kind::http && status >= 400 && status < 500 && status != 401 && status != 403
           && status != 408 && status != 429;
}

// The service's rules but those a waiting rule replaces, then the outbox.
QList<MatcherRule> merged(const QList<MatcherRule>& serviceRules, const QList<MatcherRule>& pending)
{
    QList<MatcherRule> rules;
    for (const MatcherRule& r : serviceRules)
        if (std::none_of(pending.begin(), pending.end(), [&](const MatcherRule& p) { return sameEvidence(p, r); }))
            rules.append(r);
    rules.append(pending);
    return rules;
}

QList<MatcherRule> cachedRules(Store& store, const QString& key)
{
    return readCached<QList<MatcherRule>>(store, key, &matcherRulesFromJson).value_or(QList<MatcherRule>());
}

QString errorText(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const APIError*>(&error))
        return api->text();
    return QString::fromUtf8(error.what());
}

} // namespace

RulesService::RulesService(Store& store, APIClient& api, Pipeline& pipeline, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_api(api)
    , m_pipeline(pipeline)
    , m_serviceRules(cachedRules(store, rulesKey))
    , m_pending(cachedRules(store, outboxKey))
{
    install(false);
}

QList<MatcherRule> RulesService::storedRules(Store& store)
{
    return merged(cachedRules(store, rulesKey), cachedRules(store, outboxKey));
}

bool RulesService::isPending(const MatcherRule& rule) const
{
    return containsUuid(m_pending, rule.uuid);
}

QCoro::Task<MatcherRule> RulesService::assign(UnattributedGroup group, std::optional<QString> folderUuid)
{
    const std::pair<MatcherRule::Kind, QString> made = Pipeline::rule(group.sample);
    MatcherRule rule;
    rule.uuid = newUuidText();
    rule.kind = made.first;
    rule.pattern = made.second;
    rule.folderUuid = folderUuid;
    rule.source = assignSource;

    // A rule for the same evidence that still waits is replaced; the same
    // rule waiting or on the service is kept as it is.
    if (const MatcherRule* waiting = findSame(m_pending, rule)) {
        rule = *waiting;
    } else {
        m_pending.removeIf([&](const MatcherRule& r) { return sameEvidence(r, rule) && !m_sending.contains(r.uuid); });
        if (const MatcherRule* onService = findSame(m_serviceRules, rule))
            rule = *onService;
        else
            m_pending.append(rule);
        outboxChanged();
    }
    install();
    if (m_pending.isEmpty())
        co_return rule;

    const QPointer<RulesService> self(this);
    try {
        co_await sync();
    } catch (const std::exception&) {
        // The rule waits in the outbox; lastError says why.
    }
    if (self && !isPending(rule))
        if (const MatcherRule* confirmed = findSame(m_serviceRules, rule))
            rule = *confirmed;
    co_return rule;
}

QCoro::Task<> RulesService::sync()
{
    const QPointer<RulesService> self(this);
    const bool waiting = !m_pending.isEmpty();
    bool refused = false;
    std::exception_ptr failure;
    QString failureText;
    try {
        // Fetched before sending: a rule the service took while its answer
        // was lost (a crash, a dropped connection) is recognised, not sent again.
        const quint64 fetch = ++m_fetches;
        const QList<MatcherRule> fetched = co_await m_api.fetchRules();
        if (!self)
            co_return;
        // Answers can arrive out of order; one overtaken by a newer fetch
        // would bring back, say, a rule deleted in between.
        if (fetch == m_fetches)
            take(fetched, fetch);
        refused = co_await sendPending();
    } catch (const std::exception& error) {
        failure = std::current_exception();
        failureText = errorText(error);
    }
    if (!self)
        co_return;
    if (!failure) {
        // Matched again even when unchanged: the vocabulary may be new.
        install();
        // Everything that waited has reached the service.
        if (waiting && m_pending.isEmpty() && !refused)
            setLastError(std::nullopt);
        co_return;
    }
    if (merged(m_serviceRules, m_pending) != m_rules)
        install();
    if (!m_pending.isEmpty())
        setLastError(tr("Saved locally; will sync when online (%1)").arg(failureText));
    std::rethrow_exception(failure);
}

void RulesService::receive(const QList<MatcherRule>& serviceRules)
{
    take(serviceRules, ++m_fetches);
    install();
}

void RulesService::take(const QList<MatcherRule>& fetched, quint64 fetch)
{
    QList<MatcherRule> rules = fetched;
    QList<Created> kept;
    for (const Created& created : std::as_const(m_created)) {
        if (created.fetches < fetch || containsUuid(fetched, created.rule.uuid))
            continue;
        kept.append(created);
        rules.append(created.rule);
    }
    m_created = kept;
    m_serviceRules = rules;
    saveServiceRules();
    // What the service holds already is confirmed.
    const qsizetype before = m_pending.size();
    m_pending.removeIf([&](const MatcherRule& r) { return !m_sending.contains(r.uuid) && findSame(m_serviceRules, r) != nullptr; });
    if (m_pending.size() != before)
        outboxChanged();
}

QCoro::Task<bool> RulesService::sendPending()
{
    const QPointer<RulesService> self(this);
    bool refused = false;
    for (;;) {
        const auto next = std::find_if(m_pending.begin(), m_pending.end(),
                                       [&](const MatcherRule& r) { return !m_sending.contains(r.uuid); });
        if (next == m_pending.end())
            break;
        const MatcherRule rule = *next;
        wire::RuleIn request;
        request.kind = rule.kind;
        request.pattern = rule.pattern;
        request.folderUuid = rule.folderUuid;
        request.source = rule.source;
        m_sending.insert(rule.uuid);
        std::optional<MatcherRule> created;
        std::exception_ptr failure;
        std::optional<QString> refusal;
        try {
            created = co_await m_api.createRule(request);
        } catch (const APIError& error) {
            if (isRefusal(error))
                refusal = error.text();
            else
                failure = std::current_exception();
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        if (!self)
            co_return refused;
        m_sending.remove(rule.uuid);
        if (failure)
            std::rethrow_exception(failure);
        if (created) {
            accept(rule.uuid, *created);
        } else {
            // Sending it again would fail the same way and hold up the rules after it.
            dropPending(rule.uuid);
            setLastError(tr("The service refused the rule “%1”: %2").arg(rule.pattern, *refusal));
            refused = true;
        }
    }
    co_return refused;
}

void RulesService::accept(const QString& localUuid, const MatcherRule& created)
{
    m_pending.removeIf([&](const MatcherRule& r) { return r.uuid == localUuid; });
    outboxChanged();
    m_serviceRules.removeIf([&](const MatcherRule& r) { return sameEvidence(r, created); });
    m_serviceRules.append(created);
    m_created.append({created, m_fetches});
    saveServiceRules();
}

void RulesService::dropPending(const QString& localUuid)
{
    m_pending.removeIf([&](const MatcherRule& r) { return r.uuid == localUuid; });
    outboxChanged();
}

QCoro::Task<> RulesService::deleteRule(MatcherRule rule)
{
    if (isPending(rule)) {
        dropPending(rule.uuid);
        install();
        co_return;
    }
    const QPointer<RulesService> self(this);
    std::optional<QString> failure;
    try {
        co_await m_api.deleteRule(rule.uuid);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (failure) {
        setLastError(failure);
        co_return;
    }
    m_serviceRules.removeIf([&](const MatcherRule& r) { return r.uuid == rule.uuid; });
    m_created.removeIf([&](const Created& c) { return c.rule.uuid == rule.uuid; });
    saveServiceRules();
    install();
    try {
        co_await sync();
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    // While rules wait in the outbox, lastError already says why.
    if (self && failure && m_pending.isEmpty())
        setLastError(failure);
}

void RulesService::forget()
{
    m_serviceRules.clear();
    m_pending.clear();
    Q_EMIT pendingChanged(m_pending);
    m_created.clear();
    setLastError(std::nullopt);
    install(false);
}

void RulesService::saveServiceRules()
{
    try {
        m_store.setValue(toJson(m_serviceRules), rulesKey);
    } catch (const std::exception&) {
        // A cache that cannot be written is fetched again next time.
    }
}

void RulesService::outboxChanged()
{
    try {
        m_store.setValue(toJson(m_pending), outboxKey);
    } catch (const std::exception&) {
        // Kept in memory: sent before the process ends if the service can be reached.
    }
    Q_EMIT pendingChanged(m_pending);
}

void RulesService::install(bool rematch)
{
    const QList<MatcherRule> rules = merged(m_serviceRules, m_pending);
    publish(this, m_rules, rules, &RulesService::rulesChanged);
    if (rematch)
        m_pipeline.update(rules);
    else
        m_pipeline.setRules(rules);
}

void RulesService::setLastError(const std::optional<QString>& text)
{
    publish(this, m_lastError, text, &RulesService::lastErrorChanged);
}

} // namespace daxo

#pragma once

#include "matching/MatcherRule.h"
#include "pipeline/Summary.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <optional>

namespace daxo {

class APIClient;
class Pipeline;
class Store;

// The one owner of the matcher rules: the service's list, cached in the
// database, and an outbox of rules made on this computer that the service has
// not confirmed yet, written to the database before they are sent. The
// pipeline matches with both; a rule waiting in the outbox overrides a rule of
// the service for the same evidence. Main thread only.
class RulesService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<daxo::MatcherRule> rules READ rules NOTIFY rulesChanged)
    Q_PROPERTY(QList<daxo::MatcherRule> pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(std::optional<QString> lastError READ lastError NOTIFY lastErrorChanged)

public:
    // Hands the cached list and the outbox to the pipeline; sends nothing.
    RulesService(Store& store, APIClient& api, Pipeline& pipeline, QObject* parent = nullptr);

    // What the pipeline matches with: the service's rules, then the outbox.
    QList<MatcherRule> rules() const { return m_rules; }
    // The same, as cached in the store: what a reader beside the
    // application matches with.
    static QList<MatcherRule> storedRules(Store& store);
    // Rules made here that the service has not confirmed yet.
    QList<MatcherRule> pending() const { return m_pending; }
    bool isPending(const MatcherRule& rule) const;
    // Why a rule waits in the outbox or was refused, or a deletion failed.
    std::optional<QString> lastError() const { return m_lastError; }

    // Settles work with this evidence with a rule for a project (absent:
    // ignore such work). The rule goes to the outbox and is matched with at
    // once, then sent; a rule the same as one waiting or on the service is
    // not made again. Never throws; gives the rule as it stands, the
    // service's once it confirmed it.
    QCoro::Task<MatcherRule> assign(UnattributedGroup group, std::optional<QString> folderUuid);
    // Fetches the service's list, sends the outbox and installs both. Fails
    // with the client's error when the list cannot be fetched or a rule
    // cannot be sent; the outbox keeps what was not sent.
    QCoro::Task<> sync();
    // Takes a list as the service's, as a fetch does (a replayed one).
    void receive(const QList<MatcherRule>& serviceRules);
    // A rule in the outbox is dropped here; any other is deleted on the
    // service, then the list is fetched again. Never throws: errors go to
    // lastError and nothing is retried.
    QCoro::Task<> deleteRule(MatcherRule rule);
    // Forgets the list and the outbox, as deleting all local data does.
    void forget();

Q_SIGNALS:
    void rulesChanged(const QList<daxo::MatcherRule>& rules);
    void pendingChanged(const QList<daxo::MatcherRule>& pending);
    void lastErrorChanged(const std::optional<QString>& lastError);

private:
    // A rule the service created, with the fetch count when it did.
    struct Created {
        MatcherRule rule;
        quint64 fetches = 0;
    };

    void take(const QList<MatcherRule>& fetched, quint64 fetch);
    // Sends the outbox until it is empty; true when the service refused a
    // rule, which is dropped. Throws the first other failure.
    QCoro::Task<bool> sendPending();
    void accept(const QString& localUuid, const MatcherRule& created);
    void dropPending(const QString& localUuid);
    void saveServiceRules();
    // Writes the outbox and announces it.
    void outboxChanged();
    // Publishes the merged list and hands it to the pipeline, which matches
    // the unmatched work again when `rematch`.
    void install(bool rematch = true);
    void setLastError(const std::optional<QString>& text);

    Store& m_store;
    APIClient& m_api;
    Pipeline& m_pipeline;
    QList<MatcherRule> m_serviceRules;
    QList<MatcherRule> m_pending;
    QList<MatcherRule> m_rules;
    // Created since some fetch began: an answer to that fetch may not hold them yet.
    QList<Created> m_created;
    // Outbox rules being sent, so that overlapping syncs send each once.
    QSet<QString> m_sending;
    std::optional<QString> m_lastError;
    // Fetches started so far: only the answer of the newest one is taken.
    quint64 m_fetches = 0;
};

} // namespace daxo

#pragma once

#include <QObject>

class QSocketNotifier;

namespace daxo {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread. The
// handler only writes the signal number to a pipe; everything else happens
// when the event loop reads it.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace daxo

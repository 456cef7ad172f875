#pragma once

#include <functional>

namespace daxo {

enum class SystemEvent { Sleep, Wake, Lock, Unlock, Logout };

// Where the desktop's sleep, wake, lock, unlock and log-out come from.
class SystemEventSource {
public:
    virtual ~SystemEventSource() = default;

    // Set by the owner; called on the main thread, only while started.
    std::function<void(SystemEvent)> handler;

    virtual void start() = 0;
    virtual void stop() = 0;
};

// Events told by its owner: for tests and for replays of a recorded day.
class ManualSystemEvents final : public SystemEventSource {
public:
    void start() override { m_started = true; }
    void stop() override { m_started = false; }
    bool isStarted() const { return m_started; }
    void deliver(SystemEvent event)
    {
        if (m_started && handler)
            handler(event);
    }

private:
    bool m_started = false;
};

} // namespace daxo

// Hands timer ticks and receive notifications to callbacks through posted events, so a
// tick can reach its callback while an earlier tick's callback is inside
// ProcessSystemEvents (Qt never re-enters a timer's own slot).
#pragma once
#include <QObject>
#include <functional>

namespace platform {

class EventRelay : public QObject {
public:
    static EventRelay &instance();
    // Runs `job` from the event loop, after the current callback has returned or at the
    // next event processing inside it.
    void post(std::function<void()> job);

protected:
    void customEvent(QEvent *event) override;
};

}  // namespace platform

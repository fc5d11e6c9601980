/*
 * Queues functions as events of their own type on one shared object, whose customEvent runs them
 * when the event loop delivers them.
 */
#include "platform/event_relay.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

namespace {

const QEvent::Type kJobEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class JobEvent : public QEvent {
public:
    explicit JobEvent(std::function<void()> job) : QEvent(kJobEvent), job(std::move(job)) {}
    std::function<void()> job;
};

}  // namespace

EventRelay &EventRelay::instance() {
    static EventRelay *relay = new EventRelay;  // lives as long as the application
    return *relay;
}

void EventRelay::post(std::function<void()> job) {
    // Qt deletes a posted event after delivery, so it must come from new.
    QCoreApplication::postEvent(this, new JobEvent(std::move(job)));
}

void EventRelay::customEvent(QEvent *event) {
    if (event->type() != kJobEvent) return;
    auto job = std::move(static_cast<JobEvent *>(event)->job);
    // Calling an empty std::function would throw.
    if (job) job();
}

}  // namespace platform

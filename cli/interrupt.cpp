/*
 * Ties a termination watch to the stop hook, setting happened_ before the hook runs; the
 * destructor frees the watch.
 */
#include "cli/interrupt.h"

#include "platform/termination.h"

namespace cli {

struct Interrupt::Watch {
    platform::TerminationWatch watch;
};

Interrupt::Interrupt(std::function<void()> stop)
    : stop_(std::move(stop)), watch_(new Watch{platform::TerminationWatch([this] {
          happened_ = true;
          if (stop_) stop_();
      })}) {}

Interrupt::~Interrupt() {
    delete watch_;
}

}  // namespace cli

/*
 * Follows a test to its end and keeps a tally for each camera, from which its failure is read. The
 * constructors split the tallies among the links, give each link a watch over its share and
 * subscribe to the link's feed; the test's own calls and the feed's records then go to those
 * watches. Time is the run clock's, less the pauses. The caller asks endReached() and then calls
 * finish(), after which the run takes no more events and its time is fixed.
 */
#include "burnin/runin_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "burnin/runin_positions.h"
#include "feed/feed.h"
#include "feed/tap.h"

namespace burnin {

namespace {

// Not owned. A run destroyed while it stands here clears the pointer itself.
RunInRun *current = nullptr;

constexpr std::int64_t kUsPerMinute = 60'000'000;
constexpr std::int64_t kUsPerHour = 60 * kUsPerMinute;
constexpr std::int64_t kUsPerDay = 24 * kUsPerHour;

std::vector<results::Tally> talliesOf(std::vector<results::Unit> units,
                                      const results::VerdictRules &rules) {
    std::vector<results::Tally> tallies;
    tallies.reserve(units.size());
    for (results::Unit &unit : units)
        tallies.emplace_back(std::move(unit), rules);
    return tallies;
}

}  // namespace

// The unit chosen divides the duration: 90 minutes read "90 min", 7 days "168 h" and 10 days "10
// d". fromText() reads these texts back when a stored run goes on, so both must know the same
// units.
std::string EndCondition::describe() const {
    switch (kind) {
        case Kind::Cycles:
            return std::to_string(cycles) + (cycles == 1 ? " cycle" : " cycles");
        case Kind::Duration:
            // Up to a week in hours ("72 h"), beyond in whole days.
            if (durationUs % kUsPerDay == 0 && durationUs > 7 * kUsPerDay)
                return std::to_string(durationUs / kUsPerDay) + " d";
            if (durationUs % kUsPerHour == 0) return std::to_string(durationUs / kUsPerHour) + " h";
            return std::to_string(durationUs / kUsPerMinute) + " min";
        case Kind::UntilStopped:
            break;
    }
    return "until stopped";
}

const char *runStateText(results::RunState state) {
    // clang-format off
    constexpr const char *kNames[] = {"running", "paused", "finished", "stopped", "interrupted"};
    // clang-format on
    const auto index = static_cast<std::size_t>(state);
    // The names are indexed by the enum's value, so their order must match its order.
    return index < std::size(kNames) ? kNames[index] : "unknown";
}

EndCondition EndCondition::fromText(const std::string &text) {
    // clang-format off
    struct Unit { const char *suffix; std::int64_t us; bool cycles; };
    constexpr Unit kUnits[] = {
        {" min", kUsPerMinute, false}, {" h", kUsPerHour, false}, {" d", kUsPerDay, false},
        {" cycles", 1, true},          {" cycle", 1, true},
    };
    // clang-format on
    EndCondition end;
    for (const Unit &unit : kUnits) {
        const std::string suffix = unit.suffix;
        // A suffix without an amount before it is passed over. "72 h" matches " h" and gives 72 x
        // 3,600,000,000 = 259,200,000,000 us.
        if (text.size() <= suffix.size() || !text.ends_with(suffix)) continue;
        const std::int64_t amount = std::atoll(text.substr(0, text.size() - suffix.size()).c_str());
        // atoll gives 0 for text that does not start with a number, so such text, like a zero or
        // negative amount, leaves the condition at until stopped.
        if (amount <= 0) break;
        end.kind = unit.cycles ? Kind::Cycles : Kind::Duration;
        (unit.cycles ? end.cycles : end.durationUs) = amount * unit.us;
        break;
    }
    return end;
}

std::string utcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

// The one link claims the largest int of cameras, which watch() cuts down to the number of units,
// so it covers the whole run.
RunInRun::RunInRun(EndCondition end, results::VerdictRules rules, std::vector<results::Unit> units,
                   RunClock &clock, std::int64_t replyBudgetUs, const RunKind &kind, RunFeed feed)
    : RunInRun(end, rules, std::move(units), clock, replyBudgetUs,
               {{feed, 0, std::numeric_limits<int>::max()}}, kind) {}

RunInRun::RunInRun(EndCondition end, results::VerdictRules rules, std::vector<results::Unit> units,
                   RunClock &clock, std::int64_t replyBudgetUs, std::vector<RunLink> links,
                   const RunKind &kind)
    : end_(end),
      rules_(rules),
      clock_(clock),
      tallies_(talliesOf(std::move(units), rules)),
      failedSeen_(tallies_.size(), false),
      kind_(kind.name),
      links_(std::move(links)),
      startUs_(clock.nowUs()),
      started_(utcNow()) {
    // The run-in asks each camera its version and ID before it starts: a camera that answered
    // neither fails at once, whatever the rules.
    if (kind_ == kRunInKind.name)
        for (results::Tally &tally : tallies_)
            if (tally.unit().version.empty() && tally.unit().id.empty()) tally.unidentified(0);
    watch(kind.waits, replyBudgetUs);
}

// Members are initialised in the order of their declaration, so the rules are read from the first
// stored camera before the tallies are moved away. The start is set back by the stored time: a run
// stored at 3600 s starts 3,600,000,000 us before now, and elapsedUs() goes on from there.
RunInRun::RunInRun(results::StoredRun stored, RunClock &clock, std::int64_t replyBudgetUs,
                   RunFeed feed)
    : end_(EndCondition::fromText(stored.info.endCondition)),
      rules_(stored.cameras.empty() ? results::VerdictRules{} : stored.cameras[0].rules()),
      clock_(clock),
      tallies_(std::move(stored.cameras)),
      failedSeen_(tallies_.size(), false),
      kind_(stored.info.kind.empty() ? kRunInKind.name : stored.info.kind),
      links_{{feed, 0, static_cast<int>(tallies_.size())}},
      startUs_(clock.nowUs() - static_cast<std::int64_t>(stored.info.elapsedSeconds * 1e6)),
      cycles_(stored.info.cycles),
      storeId_(stored.info.id),
      started_(stored.info.started) {
    // Cameras that had already failed are marked as seen, or the next event would report their
    // first failure a second time.
    for (std::size_t i = 0; i < tallies_.size(); ++i)
        failedSeen_[i] = tallies_[i].failed();
    // The stored form gives the kind by name only, so whether the test waits is derived from it:
    // the run-in does, other kinds do not.
    watch(kind_ == kRunInKind.name, replyBudgetUs);
}

// A watch for each link over its cameras' tallies (a link that claims more cameras than
// the run has units gets what is left), each hearing its link's records.
void RunInRun::watch(bool waits, std::int64_t replyBudgetUs) {
    std::size_t first = 0;
    for (RunLink &link : links_) {
        // Links of 7 and 3 cameras over 8 units get 7 and 1; a negative claim counts as 0.
        const std::size_t count =
            std::min(static_cast<std::size_t>(std::max(link.cameras, 0)), tallies_.size() - first);
        // The trimmed count is written back because hearNoise() builds its slices from it.
        link.cameras = static_cast<int>(count);
        // The slice points into the tallies' own storage, so the vector must not grow or be
        // reassigned while the run lives.
        const std::span<results::Tally> slice{tallies_.data() + first, count};
        first += count;
        if (waits) {
            watches_.push_back(std::make_unique<CommandWatch>(slice, replyBudgetUs));
            continue;
        }
        auto queued = std::make_unique<QueuedWatch>(slice, replyBudgetUs);
        // Besides taking the steps' values, a set pointer tells listen() and info() that this test
        // does not wait.
        if (!queued_) queued_ = queued.get();
        watches_.push_back(std::move(queued));
    }
    // Subscribing comes last, since each handler takes the pointer of its link's finished watch.
    listen();
}

ReplyWatch *RunInRun::watchOf(int link) {
    if (link < 0 || link >= static_cast<int>(watches_.size())) return nullptr;
    return watches_[static_cast<std::size_t>(link)].get();
}

void RunInRun::stepWrites(std::int64_t value) {
    if (queued_) queued_->setStep(value);
}

void RunInRun::poll() {
    if (finished()) return;
    // Silence raises no record, so a reply that is overdue is noticed only through this regular
    // call.
    for (auto &watch : watches_)
        watch->expire(elapsedUs());
    afterEvent();
}

void RunInRun::listen() {
    for (std::size_t i = 0; i < links_.size(); ++i) {
        const RunLink &link = links_[i];
        if (!link.feed.records) {
            // A link without a feed still takes a place, which keeps the ids at the same index as
            // their links.
            feedIds_.push_back(0);
            continue;
        }
        ReplyWatch *watch = watches_[i].get();
        // The handler holds this run and a bare watch pointer; the destructor unsubscribes it
        // before either is gone.
        feedIds_.push_back(link.feed.records->subscribe([this, link, watch](const feed::Record &r) {
            if (finished() || (link.port != 0 && r.link != link.port)) return;
            if (r.direction == visca::Direction::ToCamera) {
                // Only a test that does not wait learns its commands from the feed, and only while
                // it says it is sending. The run-in reports its own through sent(), so its
                // recorded commands are passed over here and not counted twice.
                if (!sending_ || !queued_ || r.kind != feed::Kind::Command) return;
                watch->sent(r.camera, r.bytes, elapsedUs());
                afterEvent();
                return;
            }
            const std::uint64_t dropped =
                link.feed.tap ? link.feed.tap->counts(r.link).droppedBytes : 0;
            watch->received(r, dropped, arrivalUs(link.feed, r));
            afterEvent();
        }));
    }
    hearNoise();
}

// The bytes a link's framer threw away count for every camera of that link.
void RunInRun::hearNoise() {
    std::size_t first = 0;
    for (const RunLink &link : links_) {
        const std::span<results::Tally> cameras{tallies_.data() + first,
                                                static_cast<std::size_t>(link.cameras)};
        first += cameras.size();
        if (!link.feed.records) {
            noticeIds_.push_back(0);
            continue;
        }
        const auto heard = [this, cameras, port = link.port](const feed::Record &r) {
            if (finished() || r.kind != feed::Kind::Noise || (port != 0 && r.link != port)) return;
            for (results::Tally &tally : cameras)
                tally.noise(r.bytes.size());
        };
        noticeIds_.push_back(link.feed.records->notices.subscribe(heard));
    }
}

// When the record arrived on the run's clock: as long before now as its stamp says, never
// before the run began.
std::int64_t RunInRun::arrivalUs(const RunFeed &feed, const feed::Record &record) const {
    const std::int64_t now = elapsedUs();
    if (!feed.now) return now;
    // Only the difference of two feed times is used, so the feed's clock and the run's need no
    // common zero. With the run at 10,000,000 us and a record 300,000 us old, the arrival is
    // 9,700,000; a stamp ahead of the feed's clock counts as now.
    const std::int64_t age = std::clamp<std::int64_t>(feed.now() - record.timeUs, 0, now);
    return now - age;
}

RunInRun::~RunInRun() {
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (!links_[i].feed.records) continue;
        links_[i].feed.records->unsubscribe(feedIds_[i]);
        links_[i].feed.records->notices.unsubscribe(noticeIds_[i]);
    }
    if (current == this) current = nullptr;
}

void RunInRun::sent(int address, std::span<const std::uint8_t> frame, int link) {
    ReplyWatch *watch = watchOf(link);
    if (finished() || !watch) return;
    watch->sent(address, frame, elapsedUs());
}

void RunInRun::waitEnded(int address, WaitEnd end, std::span<const std::uint8_t> collected,
                         int link) {
    ReplyWatch *watch = watchOf(link);
    if (finished() || !watch) return;
    watch->waitEnded(address, end, collected, elapsedUs());
    afterEvent();
}

void RunInRun::stepTaken(int from, int to) {
    if (finished()) return;
    if (runInCycleEnds(from, to)) ++cycles_;
}

void RunInRun::portLost(bool lost) {
    if (finished()) return;
    // The pause start doubles as the flag for being paused, so a repeated loss keeps the first
    // start. Lost at 10 s and back at 25 s adds 15 s to the paused time.
    if (lost && pauseStartUs_ < 0) {
        pauseStartUs_ = clock_.nowUs();
        state_ = results::RunState::Paused;
    } else if (!lost && pauseStartUs_ >= 0) {
        pausedUs_ += clock_.nowUs() - pauseStartUs_;
        pauseStartUs_ = -1;
        state_ = results::RunState::Running;
    }
}

std::int64_t RunInRun::elapsedUs() const {
    if (endUs_ >= 0) return endUs_;
    // While paused, the clock is read as of the pause's start, so the time stands still. A start
    // at 100 s, now 160 s and 15 s of earlier pauses give 45 s.
    const std::int64_t now = pauseStartUs_ >= 0 ? pauseStartUs_ : clock_.nowUs();
    return now - startUs_ - pausedUs_;
}

// Only answers the question and leaves the run going; the tallies are closed by finish().
bool RunInRun::endReached() const {
    if (finished()) return true;
    switch (end_.kind) {
        case EndCondition::Kind::Duration:
            return elapsedUs() >= end_.durationUs;
        case EndCondition::Kind::Cycles:
            return cycles_ >= end_.cycles;
        case EndCondition::Kind::UntilStopped:
            break;
    }
    return false;
}

void RunInRun::finish(results::RunState state) {
    if (finished()) return;
    // An open pause is closed first, so that its time is taken off. This sets the state to
    // running, so it must come before the final state is stored.
    if (pauseStartUs_ >= 0) portLost(false);
    for (auto &watch : watches_)
        watch->finish(elapsedUs());
    // Set before the judging below, because reachedItsEnd() reads it.
    state_ = state;
    // A run that reached its end judges every camera: one that acknowledged nothing fails.
    if (reachedItsEnd())
        for (results::Tally &tally : tallies_)
            tally.runEnded(elapsedUs());
    // Closing the watches and judging the cameras can both bring new failures, so they are
    // reported once more here, although the run already counts as finished.
    afterEvent();
    // From here on elapsedUs() returns this value and no longer follows the clock.
    endUs_ = elapsedUs();
    ended_ = utcNow();
}

bool RunInRun::reachedItsEnd() const {
    return state_ == results::RunState::Finished ||
           (state_ == results::RunState::Stopped && end_.kind == EndCondition::Kind::UntilStopped);
}

// Unlike finish(), it judges no camera and sets no end time text. The elapsed time is fixed first,
// so it stays what it was on going over to this state.
void RunInRun::markInterrupted() {
    endUs_ = elapsedUs();
    state_ = results::RunState::Interrupted;
}

results::RunInfo RunInRun::info() const {
    results::RunInfo info;
    info.kind = kind_;
    if (queued_) info.steps = queued_->steps();
    info.started = started_;
    info.ended = ended_;
    info.endCondition = end_.describe();
    info.rules = rules_.describe();
    info.state = state_;
    info.elapsedSeconds = static_cast<double>(elapsedUs()) / 1e6;
    info.cycles = cycles_;
    return info;
}

int RunInRun::failedCameras() const {
    int failed = 0;
    for (const results::Tally &t : tallies_)
        failed += t.failed() ? 1 : 0;
    return failed;
}

void RunInRun::afterEvent() {
    for (std::size_t i = 0; i < tallies_.size(); ++i) {
        if (failedSeen_[i] || !tallies_[i].failed()) continue;
        // Marked before the callback runs, so an event raised from inside it cannot report the
        // same camera again.
        failedSeen_[i] = true;
        if (onFirstFailure) onFirstFailure(static_cast<int>(i) + 1);
    }
}

results::StoredRun storedRunOf(const RunInRun &run) {
    results::StoredRun stored{run.info(), run.tallies()};
    // info() does not carry the store's id, so it is added here.
    stored.info.id = run.storeId();
    return stored;
}

RunInRun *activeRun() {
    return current;
}

void setActiveRun(RunInRun *run) {
    current = run;
}

}  // namespace burnin

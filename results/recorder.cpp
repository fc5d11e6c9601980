#include "results/recorder.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QThread>
#include <chrono>
#include <random>
#include <utility>

namespace results {

namespace {

// Twice a second, so that a killed program loses under a second even on a busy machine.
constexpr auto kWriteEvery = std::chrono::milliseconds(500);
constexpr auto kHeartbeat = std::chrono::seconds(15);  // well inside the store's minute

std::int64_t newRunId() {
    static std::mutex mutex;
    static std::int64_t last = 0;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    const std::int64_t seconds = machineSeconds();
    std::int64_t id = (seconds << 20) | static_cast<std::int64_t>(random() & 0xFFFFF);
    if (id <= last) id = last + 1;
    last = id;
    return id;
}

// The minutes kept for a store written late, per camera: a week of them (about 0.6 MB a
// camera); a store away longer gets the older ones as the tally's wider points.
constexpr std::size_t kMaxUnwrittenMinutes = 7 * 24 * 60;

// A run's copies: the newest handed over, the one a write reads, and one to copy the next
// update into.
constexpr std::size_t kCopies = 3;

// All made at once, from the first: a run takes the memory of its copies at its begin, and
// an update copies into blocks that are there already, so it takes no new memory.
std::vector<std::shared_ptr<StoredRun>> copiesOf(std::vector<Tally> cameras) {
    std::vector<std::shared_ptr<StoredRun>> copies;
    copies.push_back(std::make_shared<StoredRun>(StoredRun{{}, std::move(cameras)}));
    while (copies.size() < kCopies)
        copies.push_back(std::make_shared<StoredRun>(*copies.front()));
    return copies;
}

// A copy neither the newest nor read by a write (called with the mutex held, under which a
// write lets its copy go); a new one only when a write is slow to let go.
std::shared_ptr<StoredRun> freeCopy(std::vector<std::shared_ptr<StoredRun>> &copies) {
    for (const auto &copy : copies)
        if (copy.use_count() == 1) return copy;
    copies.push_back(std::make_shared<StoredRun>());
    return copies.back();
}

std::string nowUtc() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

}  // namespace

Recorder::Recorder(std::string location, QObject *parent)
    : QObject(parent), location_(std::move(location)) {
    thread_ = QThread::create([this] { run(); });
    thread_->setObjectName(QStringLiteral("results recorder"));
    thread_->start();
}

Recorder::~Recorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_->wait();
    delete thread_;
}

void Recorder::touch(Pending &pending) {
    ++pending.version;
}

void Recorder::keepClosedMinutes(Pending &pending, const std::vector<Tally> &cameras) {
    pending.unwritten.resize(cameras.size());
    pending.takenUpTo.resize(cameras.size(), 0);
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto &recent = cameras[i].recentMinutes();
        auto &kept = pending.unwritten[i];
        // The last minute is under way: the store gets it from the newest tally.
        for (std::size_t m = 0; m + 1 < recent.size(); ++m) {
            if (recent[m].startUs < pending.takenUpTo[i]) continue;
            kept.push_back(recent[m]);
            pending.takenUpTo[i] = recent[m].startUs + Tally::kMinuteUs;
        }
        if (kept.size() > kMaxUnwrittenMinutes)
            kept.erase(kept.begin(), kept.end() - kMaxUnwrittenMinutes);
    }
}

std::int64_t Recorder::begin(RunInfo run, std::vector<Tally> cameras) {
    run.id = newRunId();
    run.state = RunState::Running;
    if (run.started.empty()) run.started = nowUtc();
    auto copies = copiesOf(std::move(cameras));
    std::lock_guard lock(mutex_);
    Pending &pending = runs_[run.id];
    pending.info = std::move(run);
    pending.run = copies.front();
    pending.copies = std::move(copies);
    touch(pending);
    urgent_ = true;
    wake_.notify_all();
    return pending.info.id;
}

void Recorder::resume(const StoredRun &stored) {
    auto copies = copiesOf(stored.cameras);
    const std::shared_ptr<StoredRun> shared = copies.front();
    std::lock_guard lock(mutex_);
    Pending &pending = runs_[stored.info.id];
    pending.info = stored.info;
    pending.info.state = RunState::Running;
    pending.info.ended.clear();
    WriteMarks marks;
    for (const Tally &camera : shared->cameras) {
        marks.failures.push_back(0);
        const auto &recent = camera.recentMinutes();
        marks.minutes.push_back(recent.empty() ? 0 : recent.back().startUs + Tally::kMinuteUs);
    }
    pending.resumedMarks = std::move(marks);
    pending.run = shared;
    pending.copies = std::move(copies);
    touch(pending);
    urgent_ = true;
    wake_.notify_all();
}

void Recorder::update(std::int64_t runId, const std::vector<Tally> &cameras) {
    std::shared_ptr<StoredRun> copy;
    {
        std::lock_guard lock(mutex_);
        const auto found = runs_.find(runId);
        if (found == runs_.end()) return;
        copy = freeCopy(found->second.copies);
    }
    // Held here only, so copied without the lock, into the blocks the copy has.
    copy->cameras = cameras;
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(runId);
    if (found == runs_.end()) return;
    keepClosedMinutes(found->second, copy->cameras);
    found->second.run = std::move(copy);
    touch(found->second);
}

void Recorder::progress(std::int64_t runId, double elapsedSeconds, std::int64_t cycles) {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(runId);
    if (found == runs_.end()) return;
    found->second.info.elapsedSeconds = elapsedSeconds;
    found->second.info.cycles = cycles;
    touch(found->second);
}

void Recorder::steps(std::int64_t runId, std::vector<StepResult> steps) {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(runId);
    if (found == runs_.end() || found->second.info.steps == steps) return;
    found->second.info.steps = std::move(steps);
    touch(found->second);
}

void Recorder::setState(std::int64_t runId, RunState state) {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(runId);
    if (found == runs_.end()) return;
    found->second.info.state = state;
    touch(found->second);
    urgent_ = true;
    wake_.notify_all();
}

void Recorder::end(std::int64_t runId, RunState state, std::string ended) {
    std::lock_guard lock(mutex_);
    const auto found = runs_.find(runId);
    if (found == runs_.end()) return;
    found->second.info.state = state;
    found->second.info.ended = ended.empty() ? nowUtc() : std::move(ended);
    touch(found->second);
    urgent_ = true;
    wake_.notify_all();
}

bool Recorder::flush(int timeoutMs) {
    std::unique_lock lock(mutex_);
    urgent_ = true;
    wake_.notify_all();
    return done_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return allWritten(); });
}

bool Recorder::allWritten() const {
    for (const auto &[id, pending] : runs_)
        if (pending.written != pending.version) return false;
    return true;
}

bool Recorder::writing() const {
    return writing_;
}

std::string Recorder::lastWarning() const {
    std::lock_guard lock(mutex_);
    return warning_;
}

std::vector<RunInfo> Recorder::interruptedRuns() const {
    std::lock_guard lock(mutex_);
    return interrupted_;
}

void Recorder::setPageLimitForTesting(int pages) {
    pageLimit_ = pages;
    std::lock_guard lock(mutex_);
    urgent_ = true;
    wake_.notify_all();
}

void Recorder::setSpaceProbe(SpaceProbe probe) {
    std::lock_guard lock(mutex_);
    spaceProbe_ = std::move(probe);
    urgent_ = true;
    wake_.notify_all();
}

// One warning an outage: the text follows the newest reason, the signal comes once.
void Recorder::noteFailure(const std::string &why) {
    const std::string text = "results store " + why + "; results kept in memory, trying again";
    {
        std::lock_guard lock(mutex_);
        warning_ = text;
    }
    if (!writing_.exchange(false)) return;
    emit warning(QString::fromStdString(text));
}

// Writes every run changed since the last write, in one transaction; false when it failed.
bool Recorder::writeOnce(Store &store) {
    // Under the lock only the run headers and the pointers to the newest tallies are taken;
    // the tallies are written from where they are, so the caller's update() never waits on a
    // write and nothing is copied.
    std::vector<std::shared_ptr<const StoredRun>> taken;
    std::vector<std::uint64_t> versions;
    {
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        for (auto &[id, pending] : runs_) {
            // A run under way is written now and then even unchanged: the time it was last
            // written tells other stations its program is still there.
            const bool live =
                pending.info.state == RunState::Running || pending.info.state == RunState::Paused;
            const bool due = live && now - pending.writtenAt > kHeartbeat;
            if (pending.written == pending.version && !due) continue;
            pending.run->info = pending.info;
            pending.run->unwrittenMinutes = pending.unwritten;
            taken.push_back(pending.run);
            versions.push_back(pending.version);
            if (pending.resumedMarks) marks_[id] = *std::exchange(pending.resumedMarks, {});
        }
    }
    if (taken.empty()) return true;
    std::vector<const StoredRun *> pointers;
    std::vector<WriteMarks> marks;
    for (const auto &run : taken) {
        pointers.push_back(run.get());
        marks.push_back(marks_[run->info.id]);
    }
    store.setPageLimitForTesting(pageLimit_);
    const bool saved = store.save(pointers, marks);
    std::lock_guard lock(mutex_);
    // The copies go back under the lock: an update finds them free only once the write is
    // done with them.
    const auto letGo = qScopeGuard([&] { taken.clear(); });
    if (!saved) return false;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const std::int64_t id = taken[i]->info.id;
        marks_[id] = marks[i];
        Pending &pending = runs_.at(id);
        pending.written = versions[i];
        pending.writtenAt = std::chrono::steady_clock::now();
        // The minutes the store now holds for good; the one under way at the write stays.
        for (std::size_t c = 0; c < pending.unwritten.size() && c < marks[i].minutes.size(); ++c)
            std::erase_if(pending.unwritten[c], [&](const Tally::Minute &m) {
                return m.startUs + Tally::kMinuteUs < marks[i].minutes[c];
            });
        // A run that has ended and is written needs no place in memory any more.
        const RunState state = pending.info.state;
        const bool over = state == RunState::Finished || state == RunState::Stopped;
        if (over && pending.written == pending.version) {
            runs_.erase(id);
            marks_.erase(id);
        }
    }
    return true;
}

// Opens the store when it is not open; a store that opens tells of the runs left running.
void Recorder::open(std::unique_ptr<Store> &store) {
    if (store && store->ok()) return;
    store = std::make_unique<Store>(location_);
    if (!store->ok()) return;
    std::vector<RunInfo> found = store->markInterrupted();
    const bool any = !found.empty();
    {
        std::lock_guard lock(mutex_);
        interrupted_ = std::move(found);
    }
    if (any) emit interruptedFound();
}

bool Recorder::attempt(std::unique_ptr<Store> &store) {
    SpaceProbe probe;
    {
        std::lock_guard lock(mutex_);
        probe = spaceProbe_;
    }
    if (const std::string why = spaceProblem(location_, probe); !why.empty()) {
        noteFailure(why);
        return false;
    }
    open(store);
    const bool written = store->ok() && writeOnce(*store);
    if (written && !writing_) {
        {
            std::lock_guard lock(mutex_);
            warning_.clear();
        }
        writing_ = true;
        emit recovered();
    } else if (!written) {
        noteFailure(store->error());
        // A server that went away needs a new connection; SQLite keeps its own.
        if (store->isPostgreSql()) store.reset();
    }
    return written;
}

void Recorder::run() {
    std::unique_ptr<Store> store;
    int triesLeftAtStop = 3;
    for (;;) {
        const bool written = attempt(store);
        std::unique_lock lock(mutex_);
        done_.notify_all();
        // At the close, what was handed over while the last write went on is written too.
        if (stopping_ && (written ? allWritten() : --triesLeftAtStop == 0)) break;
        wake_.wait_for(lock, kWriteEvery, [&] { return urgent_ || (stopping_ && written); });
        urgent_ = false;
    }
}

}  // namespace results

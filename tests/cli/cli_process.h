// quelvane-cli and quelvane-sim as child processes: run the command line and collect its
// exit status, stdout and stderr; serve a simulated chain on a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "projects/project_records.h"

namespace clitest {

// The QCoreApplication of the test program, made on first use.
void ensureApplication();

struct Run {
    int status = -1;  // the exit status; -1 when the program crashed or did not end
    std::string out;
    std::string err;
    std::vector<std::string> outLines() const;
};

// Runs quelvane-cli with `args` and waits (bounded) for it to end.
Run runCli(const QStringList &args, int timeoutMs = 60000);

// quelvane-sim serving on a pseudo-terminal, with --trace on so that what it received
// can be waited for.
class SimProcess {
public:
    explicit SimProcess(const QStringList &args = {});
    ~SimProcess();
    const std::string &device() const { return device_; }
    // Waits (bounded) until the trace holds `text`.
    bool traceHas(const std::string &text, int timeoutMs = 20000);
    // Ends the simulator at once (SIGKILL), as a crash or a pulled cable would.
    void kill();

private:
    QProcess process_;
    std::string device_;
    std::string trace_;
};

// Runs quelvane-cli with `args`, interrupts it (SIGINT) once `ready` holds (it waits,
// bounded, for that itself), and waits (bounded) for it to end; status -1 when `ready` never
// held or the program did not end.
Run interruptWhen(const QStringList &args, const std::function<bool()> &ready);

// Runs quelvane-cli with `args`, does `meanwhile` (with its process id) while it runs, then
// waits at most `timeoutMs` for it to end; status -1 when it did not.
Run runCliWhile(const QStringList &args, const std::function<void(qint64 pid)> &meanwhile,
                int timeoutMs);

// A stored command of a project, waiting for its replies (GetResponse on).
CommandItem projectCommand(std::int32_t order, std::initializer_list<std::uint8_t> frame,
                           std::uint32_t waitMs = 0, std::uint32_t repeat = 0);
// Saves the commands as the window's Save Project writes them, as the project "Station";
// returns `path`.
QString saveProject(const QString &path, std::vector<CommandItem> commands);

// A test with a folder of its own for the files a run reads and writes.
class CliFiles : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    QString file(const char *name) const { return dir_.filePath(name); }
    std::string text(const char *name) const;  // the file's content, "" when there is none
    bool exists(const char *name) const;

    QTemporaryDir dir_;
};

// Waits (bounded) until the results store at `path` holds a run.
bool storeHoldsARun(const QString &path);

// How often `what` stands in `text`.
std::size_t occurrences(const std::string &text, const std::string &what);

// `send` of power on to camera 1 on `device`: checks that the frame, its acknowledge and its
// completion are printed decoded, and that the run passes with nothing on stderr.
void expectPowerOnAnswered(const std::string &device);

}  // namespace clitest

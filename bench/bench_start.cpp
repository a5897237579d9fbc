// The app's start as a process (start_probe, the shell of main.cpp): the time from its launch
// to the in-range list painted, and its peak resident memory, on the whole directory against
// the shipped five hospitals, at a later start and at a first start that imports them. Both
// sides include the list screen's 500 ms start delay. The later start is also timed on the two
// cores of a tablet (VANTEL_BENCH_CORES, by default 0,1).

#include "BenchSupport.h"

#include "Services/DataBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int listedTimeoutMs = 180000;

struct Started
{
    double seconds = 0;
    double peakBytes = 0;
};

std::runtime_error systemError(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// VmHWM of a live process: the peak of its own address space since its exec. (The rusage of
// a child also counts the peak of the process that spawned it, here the benchmark's own.)
double peakResidentBytes(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the status of the started app");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    throw std::runtime_error("the started app reports no peak memory");
}

// The cores of a two-core tablet: VANTEL_BENCH_CORES as taskset takes them ("0,1", "2-3"), by
// default the first two.
cpu_set_t tabletCores()
{
    const QByteArray given = qgetenv("VANTEL_BENCH_CORES");
    cpu_set_t cores;
    CPU_ZERO(&cores);
    for (const QByteArray& item : (given.isEmpty() ? QByteArray("0,1") : given).split(',')) {
        const QList<QByteArray> ends = item.split('-');
        bool firstOk = false;
        bool lastOk = false;
        const int first = ends.value(0).trimmed().toInt(&firstOk);
        const int last = ends.size() == 2 ? ends.value(1).trimmed().toInt(&lastOk) : first;
        if (!firstOk || (ends.size() == 2 && !lastOk) || ends.size() > 2 || first < 0
            || last >= CPU_SETSIZE || first > last)
            throw std::runtime_error(
                "VANTEL_BENCH_CORES is not a list of cores: " + given.toStdString());
        for (int core = first; core <= last; ++core)
            CPU_SET(core, &cores);
    }
    return cores;
}

// Starts the app on dataDir (importing directoryFile on a first start), on the given cores or
// on all, waits for it to report the painted list, reads its peak memory and lets it end.
Started start(
    const QString& dataDir, const QString& directoryFile, const cpu_set_t* cores = nullptr)
{
    const QByteArray program = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("start_probe"))
                                   .toLocal8Bit();
    QList<QByteArray> arguments {
        program, "--data-dir", dataDir.toLocal8Bit(), "--position-source", "none"};
    if (!directoryFile.isEmpty())
        arguments << "--directory" << directoryFile.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw systemError("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);

    // The app inherits the cores of the thread that starts it.
    cpu_set_t own;
    CPU_ZERO(&own);
    if (cores
        && (sched_getaffinity(0, sizeof own, &own) != 0
            || sched_setaffinity(0, sizeof *cores, cores) != 0))
        throw systemError("cannot set the cores of the started app");
    const auto launched = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    if (cores)
        sched_setaffinity(0, sizeof own, &own);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        errno = spawned;
        throw systemError("cannot start " + program.toStdString());
    }

    std::string said;
    std::string problem;
    std::chrono::steady_clock::time_point listed;
    while (problem.empty()) {
        pollfd wait {fromChild[0], POLLIN, 0};
        const int ready = poll(&wait, 1, listedTimeoutMs);
        if (ready <= 0) {
            problem = "the app did not report a painted list in time";
            break;
        }
        char buffer[256];
        const ssize_t got = read(fromChild[0], buffer, sizeof buffer);
        if (got <= 0) {
            problem = "the app ended before its list was painted";
            break;
        }
        said.append(buffer, std::size_t(got));
        if (said.find("listed\n") != std::string::npos) {
            listed = std::chrono::steady_clock::now();
            break;
        }
    }
    Started result;
    if (problem.empty()) {
        result.seconds = std::chrono::duration<double>(listed - launched).count();
        result.peakBytes = peakResidentBytes(pid);
    } else {
        kill(pid, SIGKILL);
    }
    close(toChild[1]);
    close(fromChild[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        problem = "the app ended with a failure";
    if (!problem.empty())
        throw std::runtime_error(problem);
    return result;
}

// A data directory after a finished first start, made once per directory file.
QString preparedDataDir(const QString& directoryFile)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> prepared;
    std::unique_ptr<QTemporaryDir>& dir = prepared[directoryFile];
    if (!dir) {
        dir = scratchDir();
        start(dir->path(), directoryFile);
    }
    return dir->path();
}

void record(benchmark::State& state, const Started& started)
{
    state.SetIterationTime(started.seconds);
    state.counters[peakMemoryCounter] = started.peakBytes;
}

// The whole directory, or the shipped one (the app's default) when wholeDirectory is false.
QString directoryFor(bool wholeDirectory)
{
    return wholeDirectory ? benchOptions().directoryFile : QString();
}

void laterStart(benchmark::State& state, bool wholeDirectory, bool onTabletCores = false)
{
    const QString dataDir = preparedDataDir(directoryFor(wholeDirectory));
    const cpu_set_t cores = tabletCores();
    for (auto _ : state)
        record(
            state, start(dataDir, directoryFor(wholeDirectory), onTabletCores ? &cores : nullptr));
}

void firstStart(benchmark::State& state, bool wholeDirectory)
{
    for (auto _ : state) {
        const std::unique_ptr<QTemporaryDir> dataDir = scratchDir();
        record(state, start(dataDir->path(), directoryFor(wholeDirectory)));
    }
}

} // namespace

void registerBenchmarks()
{
    const auto processRuns = [](int repetitions) {
        return [repetitions](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(repetitions);
        };
    };
    addFigure(
        "start-list", "start to filled list, N vs 5 hospitals",
        [](benchmark::State& state) { laterStart(state, true); },
        [](benchmark::State& state) { laterStart(state, false); }, processRuns(5));
    addFigure(
        "start-list-2cores", "start to filled list, 2 cores",
        [](benchmark::State& state) { laterStart(state, true, true); },
        [](benchmark::State& state) { laterStart(state, false, true); }, processRuns(5));
    addFigure(
        "memory-later", "memory, later start",
        [](benchmark::State& state) { laterStart(state, true); },
        [](benchmark::State& state) { laterStart(state, false); }, processRuns(3),
        Measure::peakMemory);
    addFigure(
        "start-first", "first start to filled list, N vs 5",
        [](benchmark::State& state) { firstStart(state, true); },
        [](benchmark::State& state) { firstStart(state, false); }, processRuns(3));
    addFigure(
        "memory-first", "memory, first start",
        [](benchmark::State& state) { firstStart(state, true); },
        [](benchmark::State& state) { firstStart(state, false); }, processRuns(3),
        Measure::peakMemory);
}

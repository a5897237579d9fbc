// The main of every benchmark program: a QApplication with the app's theme and the shared
// models (the list benchmarks show widgets offscreen), our own options, then Google Benchmark.
//
//   bench_NAME --directory=FILE [--work-dir=DIR] [--summary=FILE] [--benchmark_...]

#include "BenchSupport.h"
#include "SummaryReporter.h"

#include "Platform/Shell/Theme.h"
#include "Services/DataBase.h"
#include "Views/SharedModels.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

// Takes our options out of argv, leaving the rest for Qt and Google Benchmark.
void takeOptions(int& argc, char** argv)
{
    const struct
    {
        const char* prefix;
        QString BenchOptions::*field;
    } known[] = {
        {"--directory=", &BenchOptions::directoryFile},
        {"--work-dir=", &BenchOptions::workDir},
        {"--summary=", &BenchOptions::summaryFile},
    };
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        bool taken = false;
        for (const auto& option : known) {
            if (argument.starts_with(option.prefix)) {
                benchOptions().*option.field
                    = QString::fromLocal8Bit(argv[i] + std::strlen(option.prefix));
                taken = true;
            }
        }
        if (!taken)
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    takeOptions(argc, argv);
    if (benchOptions().directoryFile.isEmpty())
        benchOptions().directoryFile = qEnvironmentVariable("VANTEL_BENCH_DIRECTORY");

    QApplication app(argc, argv);
    Theme::apply(app);
    // The lists the screens share, for benchmarks that build screens without the shell.
    SharedModels models;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (benchOptions().directoryFile.isEmpty()) {
        std::fprintf(stderr,
            "%s: give the directory file with --directory=FILE (see bench/make_directory)\n",
            argv[0]);
        return 2;
    }

    registerBenchmarks();
    // Colours only on a terminal, so that a saved log stays readable.
    SummaryReporter reporter(benchOptions().summaryFile,
        isatty(STDOUT_FILENO) ? SummaryReporter::OO_ColorTabular : SummaryReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    DataBase::resetForTests();
    releaseWorkDir();
    return reporter.failed() ? 1 : 0;
}

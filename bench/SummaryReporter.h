#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <vector>

// The console report, followed by one line per figure: our time (or memory, or count), the
// baseline's and their ratio. Runs named "key/ours" and "key/baseline" make up figure key.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // With a summary file the lines are appended to it as tab-separated fields, for the
    // bench script's table; without, they are printed.
    SummaryReporter(QString summaryFile, OutputOptions options);

    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

    // True when a benchmark ended with an error.
    bool failed() const;

    static std::string formatSeconds(double seconds);
    static std::string formatBytes(double bytes);

private:
    struct Figure
    {
        std::string key;
        std::optional<double> ours;
        std::optional<double> baseline;
        std::string error;
    };

    Figure& figure(const std::string& key);
    std::string format(const Figure& figure, double value) const;
    std::vector<std::string> row(const Figure& figure) const;

    QString summaryFile;
    std::vector<Figure> figures;
};

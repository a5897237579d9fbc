/*
 * Gathers the two sides of each figure from the benchmark reports and turns them into a comparison
 * table. Each ReportRuns call first prints the usual console lines, then reduces its runs to one
 * value, stored in figures under the key taken from the run's name. Finalize sorts the figures,
 * formats them through row and appends them to the summary file or prints them. Times are held in
 * seconds and memory in bytes until they are formatted. failed reads the same figures, so it is
 * meaningful only after the runs.
 */
#include "SummaryReporter.h"

#include "BenchSupport.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {
// These must match the name endings that addFigure appends.
const char* const oursSide = "ours";
const char* const baselineSide = "baseline";
} // namespace

SummaryReporter::SummaryReporter(QString summaryFile, OutputOptions options)
    : ConsoleReporter(options)
    , summaryFile(std::move(summaryFile))
{
}

std::string SummaryReporter::formatSeconds(double seconds)
{
    struct Unit
    {
        double scale;
        const char* name;
    };
    static constexpr Unit units[] = {{1, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}};
    // Times below a nanosecond match no unit and stay in ns, so 0 gives "0.00 ns".
    const Unit* unit = &units[3];
    for (const Unit& candidate : units) {
        if (seconds >= candidate.scale) {
            unit = &candidate;
            break;
        }
    }
    const double value = seconds / unit->scale;
    char text[32];
    std::snprintf(text, sizeof text,
        value < 10        ? "%.2f %s"
            : value < 100 ? "%.1f %s"
                          : "%.0f %s",
        value, unit->name);
    return text;
}

std::string SummaryReporter::formatBytes(double bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MiB", bytes / (1024 * 1024));
    return text;
}

std::string SummaryReporter::format(const Figure& figure, double value) const
{
    switch (figureMeasure(figure.key)) {
    case Measure::peakMemory:
        return formatBytes(value);
    case Measure::count: {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    case Measure::time:
        break;
    }
    return formatSeconds(value);
}

bool SummaryReporter::failed() const
{
    for (const Figure& figure : figures) {
        if (!figure.error.empty())
            return true;
    }
    return false;
}

// Finds the figure or adds an empty one. The reference is valid only until the next figure is
// added, as the vector may then move.
SummaryReporter::Figure& SummaryReporter::figure(const std::string& key)
{
    for (Figure& figure : figures) {
        if (figure.key == key)
            return figure;
    }
    figures.push_back(Figure {key, {}, {}, {}});
    return figures.back();
}

void SummaryReporter::ReportRuns(const std::vector<Run>& reports)
{
    ConsoleReporter::ReportRuns(reports);
    if (reports.empty())
        return;
    const std::string& name = reports.front().run_name.function_name;
    // "import/ours" splits into key "import" and side "ours". Searching from the end lets a key
    // contain slashes itself.
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return;
    const std::string side = name.substr(slash + 1);
    if (side != oursSide && side != baselineSide)
        return;
    Figure& entry = figure(name.substr(0, slash));
    const Measure measure = figureMeasure(entry.key);
    const char* const counter = measure == Measure::peakMemory ? peakMemoryCounter : countCounter;

    // The median of repetitions when there are several, else the mean of the runs.
    std::optional<double> median;
    double sum = 0;
    int count = 0;
    for (const Run& run : reports) {
        if (run.error_occurred) {
            // One line per figure in the summary file.
            entry.error = run.error_message;
            // Tabs separate the fields and newlines the rows, so neither may remain in the
            // message.
            for (char& c : entry.error) {
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';
            }
            return;
        }
        double value = 0;
        if (measure == Measure::time) {
            // The adjusted time is per iteration in the run's own unit; 2500 ms divided by 1000
            // gives 2.5 seconds.
            value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        } else {
            const auto found = run.counters.find(counter);
            // A run without the counter is left out rather than counted as zero.
            if (found == run.counters.end())
                continue;
            value = found->second.value;
        }
        // Other aggregates, such as the mean and the standard deviation, must not enter the sum.
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                median = value;
        } else {
            sum += value;
            ++count;
        }
    }
    // Without a usable value the side stays unset and shows as "-"; this also avoids dividing by
    // zero.
    if (!median && count == 0)
        return;
    (side == oursSide ? entry.ours : entry.baseline) = median ? *median : sum / count;
}

// Gives exactly four fields in each case, since Finalize indexes them 0 to 3. An error on either
// side replaces both values.
std::vector<std::string> SummaryReporter::row(const Figure& figure) const
{
    const std::string title = figureTitle(figure.key);
    if (!figure.error.empty())
        return {title, "error: " + figure.error, "", ""};
    const std::string ours = figure.ours ? format(figure, *figure.ours) : "-";
    const std::string baseline = figure.baseline ? format(figure, *figure.baseline) : "-";
    std::string ratio = "-";
    // Ours over baseline, so below 1 ours is smaller: 30 ms against 20 ms gives "1.50x". A zero
    // baseline leaves "-".
    if (figure.ours && figure.baseline && *figure.baseline > 0) {
        char text[32];
        const double value = *figure.ours / *figure.baseline;
        std::snprintf(text, sizeof text, value < 10 ? "%.2fx" : "%.0fx", value);
        ratio = text;
    }
    return {title, ours, baseline, ratio};
}

void SummaryReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // Runs arrive in random order; the summary keeps the order the figures were added in.
    std::stable_sort(figures.begin(), figures.end(),
        [](const Figure& a, const Figure& b) { return figureOrder(a.key) < figureOrder(b.key); });
    if (!summaryFile.isEmpty()) {
        QFile file(summaryFile);
        // Appending without a heading lets several benchmark programs add their rows to one file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "cannot append to %s\n", qPrintable(summaryFile));
            return;
        }
        for (const Figure& figure : figures) {
            const std::vector<std::string> fields = row(figure);
            file.write((fields[0] + '\t' + fields[1] + '\t' + fields[2] + '\t' + fields[3] + '\n')
                           .c_str());
        }
        return;
    }
    std::printf("\n%-46s %12s %12s %8s\n", "figure", "ours", "baseline", "ratio");
    for (const Figure& figure : figures) {
        const std::vector<std::string> fields = row(figure);
        std::printf("%-46s %12s %12s %8s\n", fields[0].c_str(), fields[1].c_str(),
            fields[2].c_str(), fields[3].c_str());
    }
}

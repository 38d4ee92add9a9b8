// The main of every benchmark program: the benchmarks as Google Benchmark
// runs them, then one summary line per registered comparison (Summary.h).
#include "Summary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace bench
{
namespace
{
// The vector lives inside a function so that the bench::Compare calls made by other files'
// namespace-scope initializers, which run before main in no fixed order across files, always find
// it constructed.
std::vector<Comparison>& Comparisons()
{
    static std::vector<Comparison> all;
    return all;
}

// The figures of one benchmark instance (function and arguments): from each
// repetition, or the median aggregate when only aggregates are reported.
struct Figures
{
    // One map per plain run or repetition, from counter name to value, with the run's real time
    // per iteration stored under kRealTime.
    std::vector<std::map<std::string, double>> runs;
    // Filled only from the "median" aggregate; when it is filled, Value reads it instead of the
    // runs.
    std::map<std::string, double> median;
    bool failed = false;
};

// The key for the real time in the maps of Figures, so a side that names no counter is looked up
// the same way as a counter.
const char* const kRealTime = "";

// Takes a copy because it sorts. {3,1,2} gives 2; {4,1,3,2} sorts to 1,2,3,4 and gives (2+3)/2 =
// 2.5. Value calls it only with a non-empty vector.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
        {
            // Keyed by function name and argument text, so every repetition of one instance
            // collects in one entry, and the baseline of the same arguments can be found later.
            Figures& f = m_figures[{run.run_name.function_name, run.run_name.args}];
            if (run.error_occurred)
            {
                f.failed = true;
                continue;
            }
            std::map<std::string, double> values;
            for (const auto& [name, counter] : run.counters)
                values[name] = counter.value;
            // The time is in the run's own time unit, which is recorded per function so that
            // Figure can name it.
            values[kRealTime] = run.GetAdjustedRealTime();
            m_units[run.run_name.function_name] = benchmark::GetTimeUnitString(run.time_unit);
            // Mean, standard deviation and other aggregates are dropped; only the median is kept.
            if (run.run_type == Run::RT_Aggregate)
            {
                if (run.aggregate_name == "median")
                    f.median = values;
            }
            else
            {
                f.runs.push_back(values);
            }
        }
        // Forwarding keeps the usual tables on the console.
        ConsoleReporter::ReportRuns(reports);
    }

    void PrintSummary() const
    {
        bool any = false;
        for (const Comparison& c : Comparisons())
        {
            // Pairs each instance of our benchmark with the baseline's instance of the same
            // arguments. A pair without a baseline instance prints nothing.
            for (const auto& [key, ours] : m_figures)
            {
                if (key.first != c.ours.benchmark)
                    continue;
                const auto base = m_figures.find({c.theirs.benchmark, key.second});
                if (base == m_figures.end())
                    continue;
                if (!any)
                    std::printf("\n");
                any = true;
                PrintLine(c, key.second, ours, base->second);
            }
        }
        std::fflush(stdout);
    }

private:
    // The median of a figure, or -1 when it was not reported.
    static double Value(const Figures& f, const char* counter)
    {
        const std::string name = counter ? counter : kRealTime;
        // A reported median aggregate wins. Otherwise the median is taken over the repetitions
        // that carry the counter, and -1 comes back when none do, which PrintLine turns into "not
        // measured".
        if (!f.median.empty())
        {
            const auto it = f.median.find(name);
            return it == f.median.end() ? -1 : it->second;
        }
        std::vector<double> v;
        for (const auto& run : f.runs)
        {
            const auto it = run.find(name);
            if (it != run.end())
                v.push_back(it->second);
        }
        return v.empty() ? -1 : Median(v);
    }

    // A figure in a unit that keeps it between 1 and 1000 (a time), or as it
    // is (a count).
    std::string Figure(const Side& side, double value) const
    {
        std::string unit;
        if (!side.counter)
        {
            const auto it = m_units.find(side.benchmark);
            unit = it == m_units.end() ? "" : it->second;
        }
        else
        {
            const std::string name = side.counter;
            // The unit is the counter's suffix after its last underscore: "whole_ms" gives "ms".
            // "doc_bytes" gives "bytes", which is not a time and is printed as it is. "ratio" has
            // no underscore and gets no unit.
            const std::size_t bar = name.rfind('_');
            unit = bar == std::string::npos ? "" : name.substr(bar + 1);
        }
        static const std::pair<const char*, double> kUnits[] = {{"ns", 1}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
        double ns = -1;
        for (const auto& [name, scale] : kUnits)
        {
            if (unit == name)
                ns = value * scale;
        }
        char text[64];
        if (ns < 0)
        {
            std::snprintf(text, sizeof text, "%.4g%s%s", value, unit.empty() ? "" : " ", unit.c_str());
            return text;
        }
        std::size_t u = 0;
        // Climbs to the largest unit that the value reaches. For example, 1500 with unit "us" is
        // 1.5e6 ns; that reaches 1e6 but not 1e9, so it prints "1.5 ms".
        while (u + 1 < std::size(kUnits) && ns >= kUnits[u + 1].second)
            ++u;
        std::snprintf(text, sizeof text, "%.4g %s", ns / kUnits[u].second, kUnits[u].first);
        return text;
    }

    void PrintLine(const Comparison& c, const std::string& args, const Figures& ours, const Figures& base) const
    {
        const std::string what = args.empty() ? c.what : std::string(c.what) + " (" + args + ")";
        if (ours.failed || base.failed)
        {
            std::printf("summary: %s: a run failed, no figures\n", what.c_str());
            return;
        }
        const double o = Value(ours, c.ours.counter);
        const double b = Value(base, c.theirs.counter);
        // A named ratio counter was measured in the same loop as both figures and is used as it
        // stands. A zero baseline gives -1 and therefore "not measured".
        double ratio = c.ratio ? Value(ours, c.ratio) : (b > 0 ? o / b : -1);
        if (o < 0 || b < 0 || ratio < 0)
        {
            std::printf("summary: %s: not measured\n", what.c_str());
            return;
        }
        std::string verdict = "no target";
        // A target of 0 means none was set.
        if (c.target > 0)
        {
            char text[64];
            std::snprintf(text, sizeof text, "target <= %.2f: %s", c.target, ratio <= c.target ? "met" : "NOT MET");
            verdict = text;
        }
        std::printf("summary: %s: ours %s, %s %s, ratio %.2f, %s\n", what.c_str(), Figure(c.ours, o).c_str(),
                    c.baseline, Figure(c.theirs, b).c_str(), ratio, verdict.c_str());
    }

    std::map<std::pair<std::string, std::string>, Figures> m_figures;
    std::map<std::string, std::string> m_units;
};
} // namespace

bool Compare(const Comparison& comparison)
{
    // Called from namespace-scope initializers before main; returning true lets it initialize a
    // const bool.
    Comparisons().push_back(comparison);
    return true;
}

} // namespace bench

int main(int argc, char** argv)
{
    // The console's output as Google Benchmark's own main sets it: colours on
    // a terminal, counters as name=value unless asked for as columns.
    int options = ::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None;
    // The arguments are scanned before Initialize, which removes the benchmark flags it recognises
    // from argv. Only these exact spellings change the options.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--benchmark_color=false" || arg == "--benchmark_color=no")
            options &= ~benchmark::ConsoleReporter::OO_Color;
        if (arg == "--benchmark_counters_tabular=true")
            options |= benchmark::ConsoleReporter::OO_Tabular;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::SummaryReporter reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
    // Passing the reporter routes every run through ReportRuns, which collects the figures.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary is printed after all benchmarks have run, so every pair can be matched.
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}

#pragma once
// Console reporter that keeps each benchmark's wall time per iteration over its repetitions, so a program can
// print ratios of their medians (one slow or fast repetition on a shared machine then moves nothing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    // The median of the repetitions' times (the mean of the middle two for an even count); 0 when not run.
    double Median(const std::string& name) const {
        auto it = times.find(name);
        if (it == times.end() || it->second.empty()) return 0;
        std::vector<double> sorted = it->second;
        std::sort(sorted.begin(), sorted.end());
        size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    // Prints "label: N.NNx (medians of R and S repetitions)" when both runs were measured.
    void PrintRatio(const std::string& label, const std::string& numerator, const std::string& denominator) const {
        double a = Median(numerator), b = Median(denominator);
        if (a > 0 && b > 0)
            std::printf("%s: %.2fx (medians of %zu and %zu repetitions)\n", label.c_str(), a / b,
                        times.at(numerator).size(), times.at(denominator).size());
    }
    std::map<std::string, std::vector<double>> times;
};

struct Ratio {
    std::string label, numerator, denominator;
};

// The whole of a comparing benchmark's main: runs what the command line picks, prints `facts` (what the
// run measured over), then each ratio.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                             const std::function<void()>& facts = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (facts) facts();
    for (const Ratio& ratio : ratios) reporter.PrintRatio(ratio.label, ratio.numerator, ratio.denominator);
    benchmark::Shutdown();
    return 0;
}

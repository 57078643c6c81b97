#pragma once
// Console reporter that keeps each benchmark's time per iteration, so a program can print ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    // Prints "label: N.NNx" when both runs were measured.
    void PrintRatio(const std::string& label, const std::string& numerator, const std::string& denominator) const {
        auto a = times.find(numerator);
        auto b = times.find(denominator);
        if (a != times.end() && b != times.end() && b->second > 0) std::printf("%s: %.2fx\n", label.c_str(), a->second / b->second);
    }
    std::map<std::string, double> times;
};

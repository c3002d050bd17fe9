#pragma once

// The console report, keeping the time per iteration of every repetition so that a run
// can end with ratios of medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mivora {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Iteration)
                seconds_[run.run_name.str()].push_back(seconds);
            else if (run.aggregate_name == "median")  // when only aggregates are reported
                reportedMedians_[run.run_name.str()] = seconds;
        }
    }

    // Seconds, by the name in the report ("BM_Open/1/iterations:5"); 0 when it did not run.
    double median(const std::string& name) const {
        const auto found = seconds_.find(name);
        if (found == seconds_.end() || found->second.empty()) {
            const auto reported = reportedMedians_.find(name);
            return reported == reportedMedians_.end() ? 0 : reported->second;
        }
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    // One line "label  ratio", nothing when either side is missing.
    static void printRatio(const std::string& label, double x, double y) {
        if (x > 0 && y > 0)
            std::printf("  %-58s %6.2f\n", label.c_str(), x / y);
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
    std::map<std::string, double> reportedMedians_;
};

}  // namespace mivora

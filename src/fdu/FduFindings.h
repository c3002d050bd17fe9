#pragma once

#include "fdu/FduMessage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mivora {

// What a load skipped or repaired, one line each. A badly damaged file can
// produce a finding per record, so the list stops growing at a limit and
// counts the rest.
class FduFindings {
public:
    static constexpr std::size_t kLimit = 200;

    void add(std::string line) { add(plainMessage(std::move(line))); }
    void add(FduMessage line) {
        if (lines_.size() < kLimit)
            lines_.push_back(std::move(line));
        else
            ++dropped_;
    }
    void clear() {
        lines_.clear();
        dropped_ = 0;
    }
    bool empty() const { return lines_.empty(); }
    std::size_t dropped() const { return dropped_; }

    // The lines as shown, the count of dropped ones last.
    std::vector<FduMessage> messages() const {
        std::vector<FduMessage> all = lines_;
        if (dropped_ > 0)
            all.push_back(fduMessage(FduText::AndMore, dropped_));
        return all;
    }

private:
    std::vector<FduMessage> lines_;
    std::size_t dropped_ = 0;
};

// Findings about many records of one kind: the first few in full, the rest
// counted in one line when the group ends.
class RecordFindings {
public:
    static constexpr std::size_t kShown = 10;

    RecordFindings(FduFindings& findings, FduMessage rest)
        : findings_(findings), rest_(std::move(rest)) {}
    ~RecordFindings() {
        if (more_ > 0)
            findings_.add(fduMessage(FduText::AndMoreOf, more_, rest_));
    }
    RecordFindings(const RecordFindings&) = delete;
    RecordFindings& operator=(const RecordFindings&) = delete;

    void add(FduMessage line) {
        if (shown_ < kShown) {
            findings_.add(std::move(line));
            ++shown_;
        } else {
            ++more_;
        }
    }

private:
    FduFindings& findings_;
    FduMessage rest_;
    std::size_t shown_ = 0;
    std::size_t more_ = 0;
};

}  // namespace mivora

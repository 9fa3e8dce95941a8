#include "table/table_merge.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace quillet {

namespace {

// Field by field, the factor bit for bit: records alike so are written alike.
bool identical(const CurrencyRecord& a, const CurrencyRecord& b) {
    return a.first_line == b.first_line && a.left_name == b.left_name &&
           a.right_name == b.right_name &&
           std::bit_cast<std::uint64_t>(a.factor) == std::bit_cast<std::uint64_t>(b.factor);
}

}  // namespace

TableAlignment::TableAlignment(const std::vector<CurrencyRecord>& before,
                               const std::vector<CurrencyRecord>& after)
    : before_(before.size()), after_(after.size()) {
    // Nobody else changed the table, as at almost every save. The only alignment of two equal
    // readings that keeps all their records is the one that keeps each where it stands, so
    // each record is followed to its own place, and no table needs to be built.
    unchanged_ = std::equal(before.begin(), before.end(), after.begin(), after.end(), identical);
    if (unchanged_) {
        return;
    }
    equal_.resize(before_ * after_);
    forward_.resize((before_ + 1) * (after_ + 1));
    backward_.resize((before_ + 1) * (after_ + 1));
    copies_before_.resize(before_);
    only_copy_after_.assign(before_, -1);
    // Records compare as a save writes them, and each is written once for the comparisons.
    std::vector<std::string> written_before;
    std::vector<std::string> written_after;
    std::map<std::string, int> count_before;
    std::map<std::string, std::vector<std::size_t>> places_after;
    for (const CurrencyRecord& record : before) {
        written_before.push_back(written_lines(record));
        ++count_before[written_before.back()];
    }
    for (std::size_t j = 0; j < after_; ++j) {
        written_after.push_back(written_lines(after[j]));
        places_after[written_after.back()].push_back(j);
    }
    for (std::size_t i = 0; i < before_; ++i) {
        copies_before_[i] = count_before[written_before[i]];
        const auto found = places_after.find(written_before[i]);
        if (found != places_after.end() && found->second.size() == 1) {
            only_copy_after_[i] = static_cast<long>(found->second.front());
        }
        for (std::size_t j = 0; j < after_; ++j) {
            equal_[i * after_ + j] = written_before[i] == written_after[j] ? 1 : 0;
        }
    }
    const std::size_t width = after_ + 1;
    for (std::size_t i = 1; i <= before_; ++i) {
        for (std::size_t j = 1; j <= after_; ++j) {
            forward_[i * width + j] = equal(i - 1, j - 1)
                                          ? forward(i - 1, j - 1) + 1
                                          : std::max(forward(i - 1, j), forward(i, j - 1));
        }
    }
    for (std::size_t i = before_; i-- > 0;) {
        for (std::size_t j = after_; j-- > 0;) {
            backward_[i * width + j] = equal(i, j)
                                           ? backward(i + 1, j + 1) + 1
                                           : std::max(backward(i + 1, j), backward(i, j + 1));
        }
    }
}

bool TableAlignment::matchable(std::size_t i, std::size_t j) const {
    return equal(i, j) && forward(i, j) + 1 + backward(i + 1, j + 1) == forward(before_, after_);
}

bool TableAlignment::may_skip_before(std::size_t i) const {
    for (std::size_t j = 0; j <= after_; ++j) {
        if (forward(i, j) + backward(i + 1, j) == forward(before_, after_)) {
            return true;
        }
    }
    return false;
}

long TableAlignment::certain_match(std::size_t i) const {
    if (may_skip_before(i)) {
        return -1;
    }
    long found = -1;
    for (std::size_t j = 0; j < after_; ++j) {
        if (matchable(i, j)) {
            if (found >= 0) {
                return -1;
            }
            found = static_cast<long>(j);
        }
    }
    return found;
}

Followed TableAlignment::follow(std::int32_t place) const {
    if (place < 1 || static_cast<std::size_t>(place) > before_) {
        return {};
    }
    if (unchanged_) {
        return {Followed::How::same, place};
    }
    const auto p = static_cast<std::size_t>(place - 1);
    std::vector<std::size_t> targets;
    for (std::size_t j = 0; j < after_; ++j) {
        if (matchable(p, j)) {
            targets.push_back(j);
        }
    }
    const bool skip = may_skip_before(p);
    // A record moved elsewhere, and nothing else of it changed: the alignment keeps the records
    // around it and drops it, and it is found once again, as the only one of its kind.
    const long moved_to = copies_before_[p] == 1 ? only_copy_after_[p] : -1;
    if (skip && moved_to >= 0 &&
        std::find(targets.begin(), targets.end(), static_cast<std::size_t>(moved_to)) ==
            targets.end()) {
        targets.push_back(static_cast<std::size_t>(moved_to));
    }
    if (!targets.empty()) {
        if (targets.size() == 1 && (!skip || moved_to >= 0)) {
            return {Followed::How::same, static_cast<std::int32_t>(targets.front() + 1)};
        }
        return {};
    }

    // Nowhere kept: changed where it stood, if the records from the last one kept before it to
    // the next one kept after it were replaced one for one, and none of them, nor any of their
    // replacements, could be kept by another alignment.
    const auto no_match_before = [&](std::size_t i) {
        for (std::size_t j = 0; j < after_; ++j) {
            if (matchable(i, j)) {
                return false;
            }
        }
        return true;
    };
    long first = static_cast<long>(p);  // the stretch, in the earlier reading
    long anchor_before = -1;            // where the record kept before it stands now
    while (first > 0) {
        const long match = certain_match(static_cast<std::size_t>(first - 1));
        if (match >= 0) {
            anchor_before = match;
            break;
        }
        if (!no_match_before(static_cast<std::size_t>(first - 1))) {
            return {};
        }
        --first;
    }
    long last = static_cast<long>(p);
    long anchor_after = static_cast<long>(after_);
    while (static_cast<std::size_t>(last + 1) < before_) {
        const long match = certain_match(static_cast<std::size_t>(last + 1));
        if (match >= 0) {
            anchor_after = match;
            break;
        }
        if (!no_match_before(static_cast<std::size_t>(last + 1))) {
            return {};
        }
        ++last;
    }
    for (long j = anchor_before + 1; j < anchor_after; ++j) {
        for (std::size_t i = 0; i < before_; ++i) {
            if (matchable(i, static_cast<std::size_t>(j))) {
                return {};
            }
        }
    }
    if (last - first + 1 != anchor_after - anchor_before - 1) {
        return {};
    }
    return {Followed::How::changed,
            static_cast<std::int32_t>(anchor_before + 1 + (static_cast<long>(p) - first) + 1)};
}

}  // namespace quillet

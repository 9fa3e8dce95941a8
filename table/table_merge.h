#pragma once

// Where a record of one reading of the table stands in a later reading, after another program
// or window may have changed it: the two readings aligned record by record, as a three-way
// merge of texts aligns lines, by a longest common subsequence of the records (compared as a
// save writes them).
//
// A record is followed only where every alignment of that length agrees on it, so that a copy
// of a record is never taken for the record itself: with two equal records and one of them
// changed elsewhere, which one it was cannot be told, and the record counts as gone.

#include <cstdint>
#include <vector>

#include "table/currency_record.h"

namespace quillet {

struct Followed {
    enum class How {
        same,     // the record stands unchanged at `place`
        changed,  // the record was changed where it stood: its new version is at `place`
        gone,     // removed, or not to be told apart from a copy of it
    };
    How how = How::gone;
    std::int32_t place = 0;  // from 1, in the later reading; 0 when gone
};

class TableAlignment {
  public:
    TableAlignment(const std::vector<CurrencyRecord>& before,
                   const std::vector<CurrencyRecord>& after);

    // Where record `place` (from 1) of the earlier reading stands in the later one:
    // - same: every alignment matches it with that record; or it was moved (it is the only
    //   record of its kind in both readings, and the alignment cannot keep it at its place);
    // - changed: no alignment matches it, and it lies in a stretch of records that were all
    //   replaced one for one between two records every alignment keeps;
    // - gone: anything else.
    Followed follow(std::int32_t place) const;

  private:
    bool equal(std::size_t i, std::size_t j) const { return equal_[i * after_ + j] != 0; }
    int forward(std::size_t i, std::size_t j) const { return forward_[i * (after_ + 1) + j]; }
    int backward(std::size_t i, std::size_t j) const { return backward_[i * (after_ + 1) + j]; }
    // Whether some longest alignment matches record i of the earlier reading with record j.
    bool matchable(std::size_t i, std::size_t j) const;
    // Whether some longest alignment leaves record i of the earlier reading unmatched.
    bool may_skip_before(std::size_t i) const;
    // The one record of the later reading that every longest alignment matches with record i,
    // or -1.
    long certain_match(std::size_t i) const;

    std::size_t before_;
    std::size_t after_;
    bool unchanged_ = false;  // the two readings hold the same records, and nothing is built
    std::vector<char> equal_;
    std::vector<int> forward_;           // longest alignment of the first i and first j records
    std::vector<int> backward_;          // of the records from i and from j on
    std::vector<int> copies_before_;     // how many records of the earlier reading are like i
    std::vector<long> only_copy_after_;  // where the later one has the only record like i, or -1
};

}  // namespace quillet

// Edge weights read from text and held exactly. A weight is a non-negative decimal
// number: digits with an optional point and exponent ("7", "2.5", ".5", "3.", "1e3",
// "2.5E-2", an optional sign; "-0" is 0), never hex, nan or inf. Its text is taken as
// a significand and a power of ten, so nothing is rounded; the weights are kept as
// int64 in units of 10^-k, k the most digits after the point that any weight needs
// (trailing zeros do not count: "2.50" needs 1), at most 18. Whenever a weight needs
// more digits than those before it, the weights kept so far are multiplied up to the new
// k; that happens at most 18 times and only while a weight is not 0, so the cost stays
// a pass over the weights at worst that often. Refused, with the file and the line: a
// token that is no such number, a negative or non-finite one, a weight that needs more
// than 18 decimals, one that does not fit in int64 at k, and, at the end, weights that
// could make a path longer than a distance holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ecc {

// What is known of a weight's text from the bytes seen so far; bytes may come in pieces.
struct decimal_scan {
    enum class state : unsigned char { start, sign, whole, point, fraction, exponent_mark, exponent_sign, exponent, bad };
    state at = state::start;
    bool negative = false;
    bool has_digit = false;          // of the significand
    bool too_many_digits = false;    // its significant digits passed int64
    std::int64_t significand = 0;    // the digits read, less the zeros at their end
    std::int64_t zeros = 0;          // zeros after the last non-zero digit, not yet in significand
    std::int64_t fraction_digits = 0;
    std::int64_t exponent = 0;  // saturates far past any exponent that could be held
    bool exponent_negative = false;
};

void scan_decimal(decimal_scan& scan, std::string_view bytes);

class fixed_point_weights {
public:
    explicit fixed_point_weights(std::string source_name);

    void reserve(std::size_t count);
    // A weight whose text was scanned whole; shown is its text, or its first bytes,
    // for messages.
    void add(const decimal_scan& scan, std::string_view shown, std::int64_t line);
    // The common weight, plain digits, at most 2147483646: kept in a few instructions.
    [[gnu::always_inline]] inline void add_whole(std::int64_t value, std::string_view shown, std::int64_t line) {
        std::int64_t scaled = value;
        if (decimals_ != 0 && __builtin_mul_overflow(value, scale_, &scaled)) too_large(shown, line);
        values_.push_back(scaled);
        if (scaled > largest_) note_largest(scaled, shown, line);
    }

    std::size_t size() const { return values_.size(); }
    int decimals() const { return decimals_; }
    // Checks that no path can be longer than a distance holds (2^63 - 2): no longer than
    // the weights of the pairs that are no self-pair added up, nor than the largest of
    // them times vertex_num - 1. Then hands the weights over.
    template <typename Pair>
    std::vector<std::int64_t> finish(const std::vector<Pair>& pairs, std::int64_t vertex_num);

private:
    [[noreturn]] void too_large(std::string_view shown, std::int64_t line) const;
    void note_largest(std::int64_t scaled, std::string_view shown, std::int64_t line);
    void raise_decimals(int decimals, std::int64_t line);
    [[noreturn]] void fail_at(std::int64_t line, const std::string& what) const;
    void check_paths(unsigned __int128 sum, std::int64_t largest, std::int64_t vertex_num) const;

    std::string source_name_;
    std::vector<std::int64_t> values_;
    int decimals_ = 0;
    std::int64_t scale_ = 1;  // 10^decimals_
    std::int64_t decimals_line_ = 0;  // of the first weight that needed decimals_
    std::int64_t largest_ = 0;
    std::int64_t largest_line_ = 0;
    std::string largest_text_;
};

template <typename Pair>
std::vector<std::int64_t> fixed_point_weights::finish(const std::vector<Pair>& pairs, std::int64_t vertex_num) {
    unsigned __int128 sum = 0;
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < values_.size() && i < pairs.size(); ++i) {
        if (pairs[i].first == pairs[i].second) continue;
        sum += static_cast<unsigned __int128>(values_[i]);
        largest = std::max(largest, values_[i]);
    }
    check_paths(sum, largest, vertex_num);
    return std::move(values_);
}

}  // namespace ecc

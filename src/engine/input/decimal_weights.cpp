// Edge weights held exactly: the text scanned as a significand and a power of ten, then
// the fixed point, its checks and their messages.
#include "input/decimal_weights.h"

#include <limits>

#include "input/error.h"
#include "input/token_text.h"

namespace ecc {

namespace {

// Weights go from text to int64 in two stages that meet in decimal_scan. The scanner walks the
// bytes through a small state machine and collects significand, pending zeros, fraction digits and
// exponent without judging them. Once the text is whole, add decides whether it is a weight, works
// out its power of ten and stores it in the unit shared by the values held. That unit only gets
// finer: a weight needing more decimals first rescales what is stored. The path check comes last,
// on the final unit.
constexpr int most_decimals = 18;  // 10^18 is the largest power of ten in int64
constexpr std::int64_t exponent_cap = 1000000000000000;  // 10^15: no weight past it is held, and sums stay exact
constexpr std::int64_t most_weight = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t longest_path = most_weight - 1;  // what a distance holds
constexpr std::size_t kept_text = 41;  // one past what a message shows tells that it was cut

// Holds for n from 0 to 18; 10^19 would overflow, so callers bound n first.
constexpr std::int64_t power_of_ten(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Zeros wait in s.zeros until a non-zero digit follows, so trailing ones never enter the
// significand. "2.50" ends with significand 25, fraction_digits 2 and zeros 1, which makes a power
// of -1; "1200" ends with 12 and zeros 2. Leading zeros count only as fraction digits: "0.05"
// gives 5 with fraction_digits 2.
void take_digit(decimal_scan& s, unsigned digit, bool fraction) {
    if (fraction) ++s.fraction_digits;
    s.has_digit = true;
    if (digit == 0) {
        if (s.significand != 0 || s.too_many_digits) ++s.zeros;
        return;
    }
    // Past int64 the significand is no longer kept, but the place of the last non-zero
    // digit still is: it tells the decimals the weight needs.
    if (!s.too_many_digits) {
        std::int64_t value = s.significand;
        bool over = false;
        // One factor of ten for this digit and one for each waiting zero; stopping at the first
        // overflow keeps a long run of zeros cheap.
        for (std::int64_t i = 0; i <= s.zeros && !over; ++i) over = __builtin_mul_overflow(value, 10, &value);
        over = over || __builtin_add_overflow(value, static_cast<std::int64_t>(digit), &value);
        if (over)
            s.too_many_digits = true;
        else
            s.significand = value;
    }
    s.zeros = 0;
}

// Text may end only where a number can: "3." passes, while ".", "1e" and "1e+" do not.
bool complete(const decimal_scan& s) {
    using state = decimal_scan::state;
    return s.at == state::whole || s.at == state::fraction || s.at == state::exponent ||
           (s.at == state::point && s.has_digit);
}

// nan, inf and infinity in any case, with a sign or without, as other programs write them.
bool names_no_finite_number(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    // "infinity" has 8 letters, so a longer token is turned away before it is copied.
    if (text.size() > 8) return false;
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

// value / 10^decimals, written out with its point.
std::string fixed_text(std::int64_t value, int decimals) {
    std::string digits = std::to_string(value);
    if (decimals == 0) return digits;
    const std::size_t point = static_cast<std::size_t>(decimals);
    // Pads so that a digit stands before the point: 5 at 2 decimals becomes "005", then "0.05".
    if (digits.size() <= point) digits.insert(0, point + 1 - digits.size(), '0');
    digits.insert(digits.size() - point, 1, '.');
    return digits;
}

}  // namespace

void scan_decimal(decimal_scan& s, std::string_view bytes) {
    using state = decimal_scan::state;
    for (const char c : bytes) {
        // Bytes below '0' wrap round to large unsigned values, so the single test digit <= 9 is
        // enough.
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
        switch (s.at) {
        case state::start:
            if (c == '+' || c == '-') {
                s.negative = c == '-';
                s.at = state::sign;
                continue;
            }
            [[fallthrough]];
        case state::sign:
        case state::whole:
            if (digit <= 9) {
                s.at = state::whole;
                take_digit(s, digit, false);
            } else if (c == '.') {
                // An 'e' counts only after a digit: s.at is still start or sign for "e5" and
                // "-e5", which turn bad.
                s.at = state::point;
            } else if ((c == 'e' || c == 'E') && s.at == state::whole) {
                s.at = state::exponent_mark;
            } else {
                s.at = state::bad;
            }
            continue;
        case state::point:
        case state::fraction:
            if (digit <= 9) {
                s.at = state::fraction;
                take_digit(s, digit, true);
            } else if ((c == 'e' || c == 'E') && s.has_digit) {
                s.at = state::exponent_mark;
            } else {
                s.at = state::bad;
            }
            continue;
        case state::exponent_mark:
            if (c == '+' || c == '-') {
                s.exponent_negative = c == '-';
                s.at = state::exponent_sign;
                continue;
            }
            [[fallthrough]];
        case state::exponent_sign:
        case state::exponent:
            if (digit <= 9) {
                s.at = state::exponent;
                // Growth stops at 10^15 or more, so the value stays below 10^16 and cannot
                // overflow however many digits follow.
                if (s.exponent < exponent_cap) s.exponent = s.exponent * 10 + digit;
            } else {
                s.at = state::bad;
            }
            continue;
        // No state follows bad, so a later piece of the same token is given up at its first byte.
        case state::bad:
            return;
        }
    }
}

fixed_point_weights::fixed_point_weights(std::string source_name) : source_name_(std::move(source_name)) {}

void fixed_point_weights::reserve(std::size_t count) { values_.reserve(count); }

// Does not return, and add relies on that: the code after each check takes it as passed.
void fixed_point_weights::fail_at(std::int64_t line, const std::string& what) const {
    throw input_error(source_name_ + ":" + std::to_string(line) + ": " + what);
}

void fixed_point_weights::add(const decimal_scan& scan, std::string_view shown, std::int64_t line) {
    if (!complete(scan)) {
        if (names_no_finite_number(shown))
            fail_at(line, "a weight must be a finite number, 0 or more, found '" + printable(shown) + "'");
        fail_at(line, "expected a weight, found '" + printable(shown) + "'");
    }
    // Tested before the sign and the decimals, so "-0" and "0e-30" are both plain 0 and leave the
    // unit alone.
    if (scan.significand == 0 && !scan.too_many_digits) {
        values_.push_back(0);  // "-0" too: it is no negative number
        return;
    }
    if (scan.negative) fail_at(line, "a weight must be a finite number, 0 or more, found '" + printable(shown) + "'");
    // The place of the last non-zero digit: 10^power is the weight's smallest unit.
    const std::int64_t power =
        (scan.exponent_negative ? -scan.exponent : scan.exponent) - scan.fraction_digits + scan.zeros;
    if (power < -most_decimals)
        fail_at(line, "weight " + printable(shown) + " needs " + std::to_string(-power) + " decimals: at most " +
                          std::to_string(most_decimals) + " are held");
    // Its significand alone passes int64, and so does the weight in any unit it needs.
    if (scan.too_many_digits) {
        if (-power > decimals_) {
            decimals_ = static_cast<int>(-power);  // for the message; the parser is spent
            decimals_line_ = line;
        }
        too_large(shown, line);
    }
    // Raising first makes up at least 0. With no decimals held, "2.5E-2" has significand 25 and
    // power -3, so the unit becomes 10^-3 and 25 is stored; a following "1e3" has up = 6 and is
    // stored as 1000000.
    if (-power > decimals_) raise_decimals(static_cast<int>(-power), line);
    const std::int64_t up = power + decimals_;
    std::int64_t scaled = 0;
    // The test of up comes first because power_of_ten cannot go past 18; a non-zero significand
    // times 10^19 would not fit anyway.
    if (up > most_decimals || __builtin_mul_overflow(scan.significand, power_of_ten(static_cast<int>(up)), &scaled))
        too_large(shown, line);
    values_.push_back(scaled);
    if (scaled > largest_) note_largest(scaled, shown, line);
}

// The text is copied because a later raise_decimals may have to name this weight, long after its
// line was read.
void fixed_point_weights::note_largest(std::int64_t scaled, std::string_view shown, std::int64_t line) {
    largest_ = scaled;
    largest_line_ = line;
    largest_text_.assign(shown.substr(0, kept_text));
}

void fixed_point_weights::too_large(std::string_view shown, std::int64_t line) const {
    std::string what = "weight " + printable(shown) + " is too large: ";
    if (decimals_ != 0) {
        what += "held to " + std::to_string(decimals_) + (decimals_ == 1 ? " decimal" : " decimals");
        // Names the other line when an earlier or later weight set the unit that this one does not
        // fit.
        if (decimals_line_ != line) what += " (as line " + std::to_string(decimals_line_) + " needs)";
        what += ", ";
    }
    fail_at(line, what + "a weight is at most " + fixed_text(most_weight, decimals_));
}

// Expects decimals above decimals_ and at most 18. Only the largest value is tested for overflow:
// if it fits after scaling, so do the others, and the loop needs no checks. With 5 and 12 held,
// "0.25" gives factor 100, and they become 500 and 1200.
void fixed_point_weights::raise_decimals(int decimals, std::int64_t line) {
    const std::int64_t factor = power_of_ten(decimals - decimals_);
    if (largest_ != 0) {
        std::int64_t largest = 0;
        if (__builtin_mul_overflow(largest_, factor, &largest)) {
            // Set before the throw so that the message shows the new unit and the line that asked
            // for it, while the weight it names is the earlier largest one.
            decimals_ = decimals;
            decimals_line_ = line;
            too_large(largest_text_, largest_line_);
        }
        for (std::int64_t& value : values_) value *= factor;
        largest_ = largest;
    }
    decimals_ = decimals;
    // add_whole multiplies by scale_, so it must change together with decimals_.
    scale_ = power_of_ten(decimals);
    decimals_line_ = line;
}

// A shortest path repeats no vertex, so it has at most vertex_num - 1 edges and uses no pair
// twice; either bound alone suffices. With 4 vertices, largest 10 and sum 60, the bound is 30. The
// max with 0 keeps an empty graph from turning -1 into a huge unsigned factor, and 128 bits hold
// the product.
void fixed_point_weights::check_paths(unsigned __int128 sum, std::int64_t largest, std::int64_t vertex_num) const {
    const unsigned __int128 longest_by_count =
        static_cast<unsigned __int128>(largest) * static_cast<unsigned __int128>(std::max<std::int64_t>(vertex_num - 1, 0));
    if (std::min(sum, longest_by_count) <= static_cast<unsigned __int128>(longest_path)) return;
    std::string what = source_name_ + ": the weights add up to more than a distance holds (" +
                       fixed_text(longest_path, decimals_);
    if (decimals_ != 0) what += " at " + std::to_string(decimals_) + (decimals_ == 1 ? " decimal" : " decimals");
    throw input_error(what + "), so a distance could overflow");
}

}  // namespace ecc

#include "weighted/weights.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <ecc/error.h>

namespace ecc {

namespace {

using wide = unsigned __int128;
constexpr std::int64_t int64_most = std::numeric_limits<std::int64_t>::max();
constexpr int most_decimals = 18;
// The largest int64 itself marks a vertex a search has not reached.
constexpr std::int64_t longest_path = int64_most - 1;  // 10^18 is the largest power of ten in int64

std::string at_index(std::size_t i) { return "weight at index " + std::to_string(i); }

// A weight's shortest round-trip text without exponent: "0.00001", "1234.5", "3".
std::string shortest_text(double w) {
    char text[400];
    const auto [end, failed] = std::to_chars(text, text + sizeof text, w, std::chars_format::fixed);
    (void)failed;  // 400 characters hold any double in fixed notation
    return std::string(text, end);
}

void check_value(std::size_t i, double w) {
    if (std::isnan(w)) throw input_error(at_index(i) + " is not a number");
    if (std::isinf(w)) throw input_error(at_index(i) + " is infinite");
    if (w < 0) throw input_error(at_index(i) + " is negative: " + shortest_text(w));
}

int digits_after_point(const std::string& text) {
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Refuses weights whose longest simple path could exceed longest_path: every such path
// is at most the sum of the weights, and at most vertex_num - 1 of the largest.
void check_path_bound(wide sum, std::int64_t largest, std::int64_t vertex_num, int decimals) {
    const wide steps = vertex_num > 0 ? static_cast<wide>(vertex_num - 1) : 0;
    const wide by_steps = steps * static_cast<wide>(largest);  // both below 2^63: no wrap
    const wide bound = sum < by_steps ? sum : by_steps;
    if (bound > static_cast<wide>(longest_path))
        throw input_error("the weights are too large: a path could be longer than " + std::to_string(longest_path) +
                          (decimals > 0 ? " units of 10^-" + std::to_string(decimals) : std::string()) +
                          ", what 64-bit distances hold");
}

// Adds w to sum, saturating far above any bound checked.
void add_to(wide& sum, std::int64_t w) {
    const wide ceiling = static_cast<wide>(int64_most) * 4;
    sum += static_cast<wide>(w);
    if (sum > ceiling) sum = ceiling;
}

}  // namespace

exact_weights exact_integer_weights(std::span<const std::pair<int, int>> ends, std::span<const std::int64_t> weights,
                                    std::int64_t vertex_num) {
    exact_weights exact;
    exact.units.assign(weights.begin(), weights.end());
    wide sum = 0;
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] < 0) throw input_error(at_index(i) + " is negative: " + std::to_string(weights[i]));
        if (ends[i].first == ends[i].second) continue;
        add_to(sum, weights[i]);
        if (weights[i] > largest) largest = weights[i];
    }
    check_path_bound(sum, largest, vertex_num, 0);
    return exact;
}

exact_weights exact_decimal_weights(std::span<const std::pair<int, int>> ends, std::span<const double> weights,
                                    std::int64_t vertex_num) {
    exact_weights exact;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        check_value(i, weights[i]);
        if (ends[i].first == ends[i].second) continue;
        const int after = digits_after_point(shortest_text(weights[i]));
        if (after > most_decimals)
            throw input_error(at_index(i) + ", " + shortest_text(weights[i]) + ", has " + std::to_string(after) +
                              " digits after the point; exact 64-bit distances hold " +
                              std::to_string(most_decimals) + " at most");
        if (after > exact.decimals) exact.decimals = after;
    }
    exact.units.assign(weights.size(), 0);
    wide sum = 0;
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (ends[i].first == ends[i].second) continue;
        const std::string text = shortest_text(weights[i]);
        // The digits read as one integer, then shifted to k digits after the point.
        wide scaled = 0;
        bool too_large = false;
        for (const char c : text) {
            if (c == '.') continue;
            scaled = scaled * 10 + static_cast<wide>(c - '0');
            if (scaled > static_cast<wide>(int64_most)) too_large = true;
            if (too_large) break;
        }
        for (int shift = digits_after_point(text); !too_large && shift < exact.decimals; ++shift) {
            scaled *= 10;
            too_large = scaled > static_cast<wide>(int64_most);
        }
        if (too_large)
            throw input_error(at_index(i) + ", " + text + ", is too large: in units of 10^-" +
                              std::to_string(exact.decimals) + " it does not fit in 64 bits");
        const auto units = static_cast<std::int64_t>(scaled);
        exact.units[i] = units;
        add_to(sum, units);
        if (units > largest) largest = units;
    }
    check_path_bound(sum, largest, vertex_num, exact.decimals);
    return exact;
}

double distance_as_double(std::int64_t distance, int decimals) {
    if (decimals == 0) return static_cast<double>(distance);
    // Both exact as doubles: the one division rounds correctly.
    if (distance < (std::int64_t{1} << 53) && decimals <= 22) {
        double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        return static_cast<double>(distance) / scale;
    }
    // Otherwise through the exact decimal text, which from_chars rounds correctly (and,
    // unlike strtod, whatever the locale).
    const std::string digits = std::to_string(distance);
    const auto k = static_cast<std::size_t>(decimals);
    const std::string text = digits.size() <= k
                                 ? "0." + std::string(k - digits.size(), '0') + digits
                                 : digits.substr(0, digits.size() - k) + "." + digits.substr(digits.size() - k);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string distance_text(std::int64_t distance, int decimals) {
    if (decimals == 0) return std::to_string(distance);
    return shortest_text(distance_as_double(distance, decimals));
}

}  // namespace ecc

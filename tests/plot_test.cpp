// The eccentricity bar chart: for a table of distributions, the SVG is well-formed XML,
// has one bar per eccentricity value held (or runs of values past max_bars) with the
// counts as data and heights in the counts' order on one baseline, the axis the counts'
// span calls for, r and d marked and their bars seen however few vertices they hold
// (raised by a pale top, and a note saying so, only where they would not be), the data
// set in the title, and the note of isolated vertices when there are any; on a graph of
// several components, the lines saying so and where small r and d come from, within the
// canvas. The XML checker is checked first on what it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "plot.h"
#include "xml.h"

namespace ecc {
namespace {

using testing::parse_xml;
using testing::xml_element;

// Renders each distribution in the table to SVG, parses the result back and checks the parsed tree
// instead of comparing strings. What is expected is worked out afresh from the distribution, so a
// wrong drawing cannot confirm itself. The bars are collected first, and the checks on counts,
// heights and raised tops all read that one list; the texts and titles come last. The parser has
// its own test, because the plot checks mean little if it lets broken markup through.
TEST(xml_checker, refuses_what_is_not_well_formed) {
    struct {
        const char* name;
        std::string text;
    } const cases[] = {
        {"unclosed", "<svg><rect></svg>"},
        {"crossed", "<a><b></a></b>"},
        {"unknown_entity", "<a>&nbsp;</a>"},
        {"bare_ampersand", "<a>fish & chips</a>"},
        {"attribute_twice", "<a x=\"1\" x=\"2\"/>"},
        {"unquoted_attribute", "<a x=1/>"},
        {"angle_in_attribute", "<a x=\"<\"/>"},
        {"two_roots", "<a/><b/>"},
        {"text_after_root", "<a/>text"},
        {"not_utf8", "<a>\xff</a>"},
        {"control_character", "<a>\x01</a>"},
        {"nothing", ""},
    };
    for (const auto& c : cases) EXPECT_THROW(parse_xml(c.text), std::runtime_error) << c.name;
    // One accepted document covers what the refusals cannot: a parser that threw on everything
    // would pass the loop above. It holds a declaration, a comment, single quotes, a named and a
    // numeric reference (&#x41; is A) and a newline after the root.
    const xml_element root = parse_xml("<?xml version=\"1.0\"?>\n<!-- c --><a k='&lt;&#x41;'>x&amp;y<b/></a>\n");
    EXPECT_EQ(root.name, "a");
    EXPECT_EQ(*root.attribute("k"), "<A");
    EXPECT_EQ(root.text, "x&y");
    ASSERT_EQ(root.children.size(), 1u);
}

// One row of the table. GoogleTest appends the name to the test's name, so it must be unique and
// made of letters, digits and underscores.
struct plot_case {
    const char* name;
    eccentricity_distribution shown;
    bool logarithmic;
    std::string title_holds;  // what the title must contain, "" for the data set itself
    // The default lets a row leave this out. Zero is a demand too: no pale top and no note may
    // appear.
    std::size_t raised = 0;   // bars of r and d too low to be seen at their counts
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails, in
// place of the struct's raw bytes.
void PrintTo(const plot_case& c, std::ostream* os) { *os << c.name; }

// Keeps the vertex total consistent with the counts: {0, 3, 0, 5, 1} with 2 isolated gives 9 + 2 =
// 11. The radius and diameter are taken as given, not derived, so a row must pass values that suit
// its counts.
eccentricity_distribution distribution(std::string data_set, std::vector<std::int64_t> counts, int radius, int diameter,
                                       std::int64_t isolated = 0) {
    eccentricity_distribution d;
    d.data_set = std::move(data_set);
    d.counts = std::move(counts);
    d.isolated = isolated;
    d.radius = radius;
    d.diameter = diameter;
    for (const std::int64_t c : d.counts) d.vertices += c;
    d.vertices += isolated;
    // No assertion here looks at the edge count, so the value has no bearing on the outcome.
    d.edges = d.vertices;
    return d;
}

// Both ends are included, hence the size of to + 1. For 1000 to 2000 that is 1001 values and 2002
// vertices.
std::vector<std::int64_t> each_value_twice(int from, int to) {
    std::vector<std::int64_t> counts(static_cast<std::size_t>(to) + 1, 0);
    for (int e = from; e <= to; ++e) counts[static_cast<std::size_t>(e)] = 2;
    return counts;
}

// A road network's shape: values r to d in runs, a hump of 10,000 a run in between,
// 12 vertices in r's run and 11 in d's, on a linear axis (10,000 < 1000 x 11).
std::vector<std::int64_t> thin_ends_in_runs() {
    std::vector<std::int64_t> counts(838, 0);
    // The 385 values from 450 to 834 make 77 groups of five, 10,000 vertices each. With runs of
    // five beginning at multiples of five, 446 falls in 445-449 and 837 in 835-839, so neither
    // thin end shares a run with the hump. Moving these bounds can hide the ends inside tall bars.
    for (int e = 450; e < 835; ++e) counts[static_cast<std::size_t>(e)] = 2000;
    counts[446] = 12;
    counts[837] = 11;
    return counts;
}

std::vector<plot_case> plot_cases() {
    eccentricity_distribution component = distribution("web.txt", {0, 0, 4, 6}, 2, 3);
    component.component_only = true;
    component.file_vertices = 12;
    component.file_edges = 11;
    eccentricity_distribution huge_component = distribution("huge.txt", {0, 0, 40'000'000, 60'000'000}, 2, 3);
    huge_component.component_only = true;
    huge_component.edges = 987'654'321;
    huge_component.file_vertices = 123'456'789;
    huge_component.file_edges = 1'987'654'321;
    return {
        {"path_of_four", distribution("p.txt", {0, 0, 2, 2}, 2, 3), false, ""},
        {"gaps_and_isolated_vertices", distribution("g.txt", {0, 3, 0, 5, 1}, 0, 4, 2), false, ""},
        {"one_value", distribution("cycle.txt", {0, 0, 0, 0, 9}, 4, 4), false, ""},
        {"every_vertex_isolated", distribution("iso.txt", {0}, 0, 0, 4), false, ""},
        {"span_of_exactly_a_thousand", distribution("s.txt", {0, 1, 1000}, 1, 2), false, "", 1},
        {"span_past_a_thousand", distribution("s.txt", {0, 1, 1001}, 1, 2), true, ""},
        {"large_counts", distribution("big.txt", {0, 0, 7, 2'500'000, 40'000'000, 90}, 2, 5), true, ""},
        {"component_only", component, false, ""},
        {"component_of_a_huge_graph", huge_component, false, ""},
        {"markup_in_the_name", distribution("a<b>&\"c'.txt", {0, 2}, 1, 1), false, ""},
        {"name_not_utf8", distribution("g\xff\x01.txt", {0, 2}, 1, 1), false, ".txt"},
        {"long_name_keeps_its_end", distribution(std::string(150, 'd') + "/graph.txt", {0, 2}, 1, 1), false, "/graph.txt"},
        {"values_in_runs", distribution("long_path.txt", each_value_twice(1000, 2000), 1000, 2000), false, ""},
        {"thin_r_and_d_beside_a_large_count", distribution("t.txt", {0, 0, 0, 12, 10237, 5000, 11}, 3, 6), false, "", 2},
        {"thin_r_and_d_in_runs", distribution("road.txt", thin_ends_in_runs(), 446, 837), false, "", 2},
        {"thin_d_only", distribution("d.txt", {0, 0, 900, 700, 1}, 2, 4), false, "", 1},
    };
}

class plot : public ::testing::TestWithParam<plot_case> {};

// Without a class every element of that name matches; with one, the whole attribute must be equal,
// so a "raised" rect is never taken for a "bar". The pointers lead into the parsed tree, which
// must outlive them unchanged.
std::vector<const xml_element*> elements(const xml_element& root, const std::string& name, const char* cls = nullptr) {
    std::vector<const xml_element*> found;
    root.collect(
        [&](const xml_element& e) {
            const std::string* c = e.attribute("class");
            return e.name == name && (cls == nullptr || (c != nullptr && *c == cls));
        },
        found);
    return found;
}

// Throws when the attribute is missing or does not begin with a number, which GoogleTest reports
// as a failure of the running test.
double number_attribute(const xml_element& e, const char* name) {
    const std::string* value = e.attribute(name);
    if (value == nullptr) throw std::runtime_error(std::string("no ") + name);
    return std::stod(*value);
}

// Works from the right, so an inserted comma never shifts a position still to be used: 40000000
// becomes 40000,000 and then 40,000,000. Three digits or fewer stay as they are. Meant for counts,
// not for negative numbers.
std::string with_commas(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// Looks at one text element at a time, so a phrase split over two of them is not found.
bool any_text_holds(const xml_element& root, const std::string& part) {
    for (const xml_element* t : elements(root, "text"))
        if (t->text.find(part) != std::string::npos) return true;
    return false;
}

TEST_P(plot, is_well_formed_and_shows_the_distribution) {
    const plot_case& c = GetParam();
    const eccentricity_distribution& d = c.shown;
    const std::string svg = distribution_svg(d);
    xml_element root;
    ASSERT_NO_THROW(root = parse_xml(svg)) << svg;
    EXPECT_EQ(root.name, "svg");

    // The bars: each value held once, in order, its count as data, or runs covering them.
    std::map<int, std::int64_t> held;
    for (std::size_t e = 0; e < d.counts.size(); ++e)
        if (d.counts[e] > 0) held[static_cast<int>(e)] = d.counts[e];
    const std::vector<const xml_element*> bars = elements(root, "rect", "bar");
    std::vector<std::int64_t> counts;
    if (d.diameter - d.radius + 1 <= static_cast<int>(max_bars)) {
        ASSERT_EQ(bars.size(), held.size());
        auto value = held.begin();
        for (const xml_element* b : bars) {
            EXPECT_EQ(*b->attribute("data-eccentricity"), std::to_string(value->first));
            EXPECT_EQ(*b->attribute("data-count"), std::to_string(value->second));
            ++value;
        }
    } else {
        EXPECT_LE(bars.size(), max_bars);
        std::int64_t total = 0;
        int next = -1;
        for (const xml_element* b : bars) {
            const std::string& values = *b->attribute("data-eccentricity");
            const std::size_t dash = values.find('-');
            ASSERT_NE(dash, std::string::npos) << values;
            const int first = std::stoi(values.substr(0, dash));
            const int last = std::stoi(values.substr(dash + 1));
            if (next >= 0) {
                EXPECT_EQ(first, next) << "runs must follow each other";
            }
            next = last + 1;
            std::int64_t in_run = 0;
            for (const auto& [e, n] : held)
                if (e >= first && e <= last) in_run += n;
            EXPECT_EQ(*b->attribute("data-count"), std::to_string(in_run)) << values;
            total += in_run;
        }
        EXPECT_EQ(total, d.vertices - d.isolated);
    }

    // Heights: in the counts' order, all standing on one baseline, inside the canvas.
    std::vector<std::pair<std::int64_t, double>> heights;
    double baseline = -1;
    for (const xml_element* b : bars) {
        const double y = number_attribute(*b, "y");
        const double h = number_attribute(*b, "height");
        EXPECT_GT(h, 0);
        EXPECT_GE(y, 0);
        if (baseline < 0) baseline = y + h;
        EXPECT_NEAR(y + h, baseline, 0.02);
        heights.emplace_back(std::stoll(*b->attribute("data-count")), h);
    }
    for (const auto& [count_a, height_a] : heights)
        for (const auto& [count_b, height_b] : heights) {
            if (count_a < count_b) {
                EXPECT_LE(height_a, height_b) << count_a << " against " << count_b;
            } else if (count_a == count_b) {
                EXPECT_EQ(height_a, height_b) << count_a;
            }
        }
    if (!heights.empty()) {
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        if (low->first < high->first) {
            EXPECT_LT(low->second, high->second);
        }
    }

    // Raised bars: r's and d's bars stand at least a few pixels high; where their counts
    // would draw them lower, a pale top sits on the bar, which keeps its true height and
    // count, and a note names the bar and its count.
    std::string note;
    for (const xml_element* t : elements(root, "text", "note")) note += t->text;
    EXPECT_EQ(note.empty(), c.raised == 0) << note;
    const std::vector<const xml_element*> raised = elements(root, "rect", "raised");
    EXPECT_EQ(raised.size(), c.raised);
    std::size_t raised_found = 0;
    for (const xml_element* b : bars) {
        const std::string& values = *b->attribute("data-eccentricity");
        const std::size_t dash = values.find('-');
        const int first = std::stoi(values.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(values.substr(dash + 1));
        const bool holds_r = first <= d.radius && d.radius <= last;
        const bool marked = holds_r || (first <= d.diameter && d.diameter <= last);
        double seen_height = number_attribute(*b, "height");
        for (const xml_element* top : raised) {
            if (std::abs(number_attribute(*top, "x") - number_attribute(*b, "x")) > 0.02) continue;
            ++raised_found;
            EXPECT_TRUE(marked) << "a raised bar that holds neither r nor d: " << values;
            EXPECT_EQ(number_attribute(*top, "width"), number_attribute(*b, "width"));
            EXPECT_NEAR(number_attribute(*top, "y") + number_attribute(*top, "height"), number_attribute(*b, "y"), 0.02)
                << "the pale top must stand on the bar";
            EXPECT_EQ(top->attribute("data-count"), nullptr) << "a pale top stands for no vertices";
            seen_height += number_attribute(*top, "height");
            const std::string named = std::string(holds_r ? "r (" : "d (") + *b->attribute("data-count") + " vert";
            EXPECT_NE(note.find(named), std::string::npos) << note;
            EXPECT_NE(note.find("drawn taller than"), std::string::npos) << note;
        }
        if (marked) {
            EXPECT_GE(seen_height, 6) << "the bar of r or d is too low to be seen: " << values;
        }
    }
    EXPECT_EQ(raised_found, raised.size()) << "a pale top on no bar";

    EXPECT_EQ(any_text_holds(root, "logarithmic"), c.logarithmic);
    const std::string r = "r = " + std::to_string(d.radius);
    const std::string dd = "d = " + std::to_string(d.diameter);
    std::string marks;
    for (const xml_element* m : elements(root, "text", "mark")) marks += m->text + "|";
    EXPECT_NE(marks.find(d.radius == d.diameter ? "r = d = " + std::to_string(d.radius) : r), std::string::npos) << marks;
    EXPECT_NE(marks.find(d.radius == d.diameter ? "r = d" : dd), std::string::npos) << marks;

    const std::string wanted = c.title_holds.empty() ? d.data_set : c.title_holds;
    const auto document_title = std::find_if(root.children.begin(), root.children.end(),
                                             [](const xml_element& e) { return e.name == "title"; });
    ASSERT_NE(document_title, root.children.end());
    EXPECT_NE(document_title->text.find(wanted), std::string::npos) << document_title->text;
    const std::vector<const xml_element*> shown_title = elements(root, "text", "title");
    ASSERT_EQ(shown_title.size(), 1u);
    EXPECT_NE(shown_title.front()->text.find(wanted), std::string::npos) << shown_title.front()->text;
    EXPECT_TRUE(any_text_holds(root, with_commas(d.vertices) + (d.vertices == 1 ? " vertex" : " vertices")));
    EXPECT_EQ(any_text_holds(root, "largest connected component"), d.component_only);

    // Every line from the left margin ends before the right one, its letters taken as
    // 0.6 of its size wide (DejaVu Sans: 0.56 on lines of counts).
    for (const xml_element* t : elements(root, "text")) {
        if (*t->attribute("x") != "24") continue;
        std::size_t characters = 0;
        for (const char ch : t->text) characters += (static_cast<unsigned char>(ch) & 0xc0) != 0x80 ? 1 : 0;
        EXPECT_LE(static_cast<double>(characters) * 0.6 * number_attribute(*t, "font-size"), 800 - 2 * 24 + 0.5) << t->text;
    }

    const bool noted = any_text_holds(root, "left out of the bars");
    EXPECT_EQ(noted, d.isolated > 0);
    if (d.isolated > 0) {
        EXPECT_TRUE(any_text_holds(root, std::to_string(d.isolated) + " isolated vert"));
    }
}

INSTANTIATE_TEST_SUITE_P(svg, plot, ::testing::ValuesIn(plot_cases()), [](const auto& info) { return std::string(info.param.name); });

// A weighted run's distances binned: for a table of distributions (integer and decimal
// distances, narrow and wide spans, r and d on a range's edge, r = d, a component's r,
// isolated vertices), the ranges are of one round width, at most weighted_bars of them
// from r's to d's, each bar counting exactly the distances in its range, so that every
// distance is in one bar and the counts sum to the vertices in the bars; the bars holding
// r and d are marked and no other, r and d are labelled as printed, the axis at round
// edges within the plot, and the lines under the title fit.
eccentricity_distribution by_distance(std::vector<std::int64_t> distances, int decimals, std::int64_t isolated = 0) {
    eccentricity_distribution d;
    d.data_set = "w.txt";
    d.weighted = true;
    d.decimals = decimals;
    d.distances = std::move(distances);
    d.isolated = isolated;
    d.distance_radius = isolated > 0 ? 0 : *std::min_element(d.distances.begin(), d.distances.end());
    d.distance_diameter = *std::max_element(d.distances.begin(), d.distances.end());
    d.vertices = static_cast<std::int64_t>(d.distances.size()) + isolated;
    d.edges = d.vertices;
    return d;
}

// A road network's shape: a hump of distances, a few near r and d.
std::vector<std::int64_t> road_distances(std::int64_t r, std::int64_t d) {
    std::vector<std::int64_t> values{r, r + 1, d, d - 3};
    for (std::int64_t i = 0; i < 5000; ++i) values.push_back(r + (d - r) / 4 + (i * 7919) % ((d - r) / 2));
    return values;
}

// "12.5" in units of 10^-decimals: 1250 with decimals 2.
std::int64_t units_of(const std::string& text, int decimals) {
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    EXPECT_LE(fraction.size(), static_cast<std::size_t>(decimals)) << text;
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    return std::stoll(digits + fraction);
}

TEST(plot_weighted, bins_cover_every_distance_and_mark_r_and_d) {
    eccentricity_distribution of_a_component = by_distance({957, 957, 24000, 28000, 31000, 45740}, 2);
    of_a_component.components = {2, 4, 2, 4};
    struct {
        const char* name;
        eccentricity_distribution shown;
        std::size_t least_bars;  // of ranges from the first bar to the last, held or not
    } const cases[] = {
        {"integers_a_bar_each", by_distance({3, 4, 4, 5, 7, 7, 7}, 0), 5},
        {"one_value", by_distance({12, 12, 12}, 0), 1},
        {"r_and_d_on_edges", by_distance({100, 150, 150, 199, 200, 300}, 0), 20},
        {"road_network", by_distance(road_distances(1776493, 3552665), 0), 16},
        {"decimals", by_distance({957, 1012, 1013, 20000, 20001, 33333, 45740}, 2), 16},
        {"tenths_of_a_unit", by_distance({5, 6, 7}, 1), 3},
        {"isolated_vertices", by_distance({4, 9, 9, 17}, 0, 3), 14},
        {"r_from_a_small_component", of_a_component, 16},
    };
    for (const auto& c : cases) {
        const eccentricity_distribution& d = c.shown;
        const std::string svg = distribution_svg(d);
        xml_element root;
        ASSERT_NO_THROW(root = parse_xml(svg)) << c.name << "\n" << svg;
        const std::vector<const xml_element*> bars = elements(root, "rect", "bar");
        ASSERT_FALSE(bars.empty()) << c.name;
        std::int64_t width = 0;
        std::int64_t lowest = 0;
        std::int64_t highest = 0;
        std::int64_t total = 0;
        std::int64_t previous_high = -1;
        for (const xml_element* b : bars) {
            EXPECT_EQ(b->attribute("data-eccentricity"), nullptr) << c.name;
            const std::string* range = b->attribute("data-distance");
            ASSERT_NE(range, nullptr) << c.name;
            const std::size_t dash = range->find('-');
            ASSERT_NE(dash, std::string::npos) << c.name << ": " << *range;
            const std::int64_t low = units_of(range->substr(0, dash), d.decimals);
            const std::int64_t high = units_of(range->substr(dash + 1), d.decimals);
            if (width == 0) {
                width = high - low;
                lowest = low;
            }
            EXPECT_EQ(high - low, width) << c.name << ": " << *range;
            EXPECT_EQ(low % width, 0) << c.name << ": an edge off the round numbers, " << *range;
            EXPECT_GE(low, previous_high) << c.name << ": ranges out of order or overlapping";
            previous_high = highest = high;
            const auto in_range = std::count_if(d.distances.begin(), d.distances.end(),
                                                [&](std::int64_t e) { return low <= e && e < high; });
            EXPECT_GT(in_range, 0) << c.name << ": a bar of no vertex, " << *range;
            EXPECT_EQ(*b->attribute("data-count"), std::to_string(in_range)) << c.name << ": " << *range;
            total += in_range;
            const bool holds_r = low <= d.distance_radius && d.distance_radius < high;
            const bool holds_d = low <= d.distance_diameter && d.distance_diameter < high;
            EXPECT_EQ(*b->attribute("fill"), holds_r || holds_d ? "#c8374a" : "#4c78a8") << c.name << ": " << *range;
        }
        EXPECT_EQ(total, d.vertices - d.isolated) << c.name << ": a distance in no bar";
        std::int64_t round = 1;
        while (round * 10 <= width) round *= 10;
        EXPECT_TRUE(width == round || width == 2 * round || width == 5 * round) << c.name << ": width " << width;
        const std::int64_t ranges = (highest - lowest) / width;
        EXPECT_LE(ranges, static_cast<std::int64_t>(weighted_bars)) << c.name;
        EXPECT_GE(static_cast<std::size_t>(ranges), c.least_bars) << c.name;

        std::string marks;
        for (const xml_element* m : elements(root, "text", "mark")) marks += m->text + "|";
        const std::string r = format_distance(d.distance_radius, d.decimals);
        const std::string dd = format_distance(d.distance_diameter, d.decimals);
        EXPECT_EQ(marks, r == dd ? "r = d = " + r + "|" : "r = " + r + "|d = " + dd + "|") << c.name;
        EXPECT_EQ(any_text_holds(root, "left out of the bars"), d.isolated > 0) << c.name;
        EXPECT_TRUE(any_text_holds(root, "each bar: a range of " + format_distance(width, d.decimals))) << c.name;

        // Axis labels: round edges, inside the plot's width, far enough apart not to meet.
        std::vector<double> tick_x;
        for (const xml_element* t : elements(root, "text")) {
            if (t->attribute("y") == nullptr || std::abs(number_attribute(*t, "y") - (404 + 18)) > 0.01) continue;
            const double x = number_attribute(*t, "x");
            EXPECT_GE(x, 84 - 0.01) << c.name << ": " << t->text;
            EXPECT_LE(x, 772 + 0.01) << c.name << ": " << t->text;
            EXPECT_EQ(units_of(t->text, d.decimals) % width, 0) << c.name << ": " << t->text;
            if (!tick_x.empty()) {
                EXPECT_GE(x - tick_x.back(), static_cast<double>(t->text.size()) * 0.64 * 12) << c.name << ": " << t->text;
            }
            tick_x.push_back(x);
        }
        EXPECT_GE(tick_x.size(), 2u) << c.name;
        for (const xml_element* t : elements(root, "text", "components"))
            EXPECT_LE(static_cast<double>(t->text.size()) * 0.6 * number_attribute(*t, "font-size"), 800 - 2 * 24 + 0.5)
                << c.name << ": " << t->text;
    }
    // r of a small component is said with its decimals.
    xml_element root = parse_xml(distribution_svg(of_a_component));
    std::vector<std::string> lines;
    for (const xml_element* t : elements(root, "text", "components")) lines.push_back(t->text);
    EXPECT_EQ(lines, (std::vector<std::string>{"2 connected components: each vertex is measured within its own",
                                               "r = 9.57 comes from a component of 2 vertices; the largest has 4 vertices"}));
}

// What an element's vertical extent is on the canvas, its groups' translations added.
void collect_text_bottoms(const xml_element& e, double shift, std::vector<std::pair<std::string, double>>& found) {
    if (const std::string* t = e.attribute("transform")) {
        const std::size_t open = t->find('(');
        const std::size_t space = t->find(' ', open);
        shift += std::stod(t->substr(space + 1));
    }
    if (e.name == "text" && e.attribute("y") != nullptr && e.attribute("transform") == nullptr)
        found.emplace_back(e.text, number_attribute(e, "y") + shift);
    for (const xml_element& child : e.children) collect_text_bottoms(child, shift, found);
}

TEST(plot_components, say_how_many_and_where_small_r_and_d_come_from) {
    struct {
        const char* name;
        std::vector<std::int64_t> counts;
        int radius, diameter;
        std::int64_t isolated;
        component_facts components;
        std::vector<std::string> lines;  // of class components, in order
    } const cases[] = {
        {"connected", {0, 0, 4, 6}, 2, 3, 0, {1, 10, 10, 10}, {}},
        {"not_told", {0, 0, 4, 6}, 2, 3, 0, {}, {}},
        {"r_from_a_pair",  // minnesota's shape
         {0, 2, 0, 0, 30, 40, 3}, 1, 6, 0, {2, 73, 2, 73},
         {"2 connected components: each vertex is measured within its own",
          "r = 1 comes from a component of 2 vertices; the largest has 73 vertices"}},
        {"d_from_a_path_beside_a_star", {0, 3, 40, 0, 0, 2, 2, 2, 2, 2}, 1, 9, 0, {3, 40, 40, 10},
         {"3 connected components: each vertex is measured within its own",
          "d = 9 comes from a component of 10 vertices; the largest has 40 vertices"}},
        {"both_from_small_ones", {0, 2, 0, 500, 0, 0, 0, 0, 4}, 1, 8, 0, {1'234'567, 12'345'678, 2, 1'234'567},
         {"1,234,567 connected components: each vertex is measured within its own",
          "r = 1 comes from a component of 2 vertices and d = 8 from one of 1,234,567 vertices"}},
        {"extremes_in_the_largest", {0, 0, 5, 5}, 2, 3, 0, {4, 8, 8, 8},
         {"4 connected components: each vertex is measured within its own"}},
        {"r_of_isolated_vertices", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 0, 9, 150, {153, 40, 1, 10},
         {"153 connected components: each vertex is measured within its own",
          "d = 9 comes from a component of 10 vertices; the largest has 40 vertices"}},
    };
    for (const auto& c : cases) {
        eccentricity_distribution d = distribution("c.txt", c.counts, c.radius, c.diameter, c.isolated);
        d.components = c.components;
        const std::string svg = distribution_svg(d);
        xml_element root;
        ASSERT_NO_THROW(root = parse_xml(svg)) << c.name << "\n" << svg;
        std::vector<std::string> lines;
        for (const xml_element* t : elements(root, "text", "components")) lines.push_back(t->text);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(elements(root, "text", "isolated").size(), c.isolated > 0 ? 1u : 0u) << c.name;
        // Every line under the title fits its width; every text stands on the canvas,
        // below the lines under the title, which stand apart from each other.
        for (const std::string& line : lines) EXPECT_LE(line.size() * 0.64 * 12, 800 - 24) << c.name << ": " << line;
        const double height = number_attribute(root, "height");
        std::vector<std::pair<std::string, double>> bottoms;
        collect_text_bottoms(root, 0, bottoms);
        const std::size_t under_title = lines.size() + (c.isolated > 0 ? 1 : 0);
        double last_note = 54;
        for (const xml_element* t : elements(root, "text")) {
            const std::string* cls = t->attribute("class");
            if (cls == nullptr || (*cls != "components" && *cls != "isolated")) continue;
            EXPECT_GE(number_attribute(*t, "y"), last_note + 14) << c.name << ": " << t->text;
            last_note = number_attribute(*t, "y");
        }
        for (const auto& [text, y] : bottoms) {
            EXPECT_LE(y, height) << c.name << ": " << text;
            const bool header = y <= last_note;
            if (!header) {
                EXPECT_GE(y, last_note + 14) << c.name << ": " << text << " runs into the lines under the title";
            }
        }
        EXPECT_EQ(height, 480 + 17 * static_cast<double>(under_title > 1 ? under_title - 1 : 0)) << c.name;
    }
}

}  // namespace
}  // namespace ecc

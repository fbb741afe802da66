// The bar chart of plot.h, laid out on an 800 x 480 canvas, taller by a line for each
// line under the title past the first; plot_svg (ecc.h) draws it from a result. Text
// widths are estimated from the font size (no renderer is at hand to measure them); the
// estimates are generous, so that labels placed by them do not collide when drawn, and
// a line too long for the width at its size is drawn smaller.
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace ecc {

namespace {

constexpr double canvas_width = 800;
constexpr double canvas_height = 480;
constexpr double plot_left = 84;
constexpr double plot_right = 772;
constexpr double plot_top = 104;
constexpr double plot_bottom = 404;
constexpr double tick_font = 12;
constexpr double note_spacing = 17;  // between the lines under the title
// The bars of r and d are never drawn lower than this, so that they show beside counts a
// thousand times theirs (a road network's few central and peripheral vertices); what is
// added above the count is drawn pale and said in a note.
constexpr double least_marked_height = 8;
constexpr std::size_t longest_shown_name = 48;  // characters, so the title fits its line
const char* const bar_colour = "#4c78a8";
const char* const mark_colour = "#c8374a";
const char* const text_colour = "#222222";

// A digit of the font used is about 0.64 of its size wide; letters are mostly narrower.
double text_width(std::string_view text, double font_size) { return static_cast<double>(text.size()) * 0.64 * font_size; }

// The font size, at most size, at which a line of text starting at the left margin ends
// before the right one. Here the average letter is taken as 0.6 of the size (measured
// in DejaVu Sans on the lines of counts: 0.56), since a line shrunk too far is still read.
double fitted_size(std::string_view text, double size) {
    const double room = canvas_width - 2 * 24;
    return std::min(size, room / (0.6 * static_cast<double>(std::max<std::size_t>(1, text.size()))));
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown == "-0" ? "0" : shown;
}

// 1234567 as "1,234,567".
std::string grouped(std::int64_t value) {
    const std::string digits = std::to_string(value);
    std::string shown;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) shown += ',';
        shown += digits[i];
    }
    return shown;
}

// Axis labels stay short: millions as "2.5M" where that is exact.
std::string count_label(std::int64_t value) {
    constexpr std::int64_t million = 1000000;
    if (value >= million && value % (million / 10) == 0) {
        std::string shown = grouped(value / million);
        if (value % million != 0) shown += "." + std::to_string(value % million / (million / 10));
        return shown + "M";
    }
    return grouped(value);
}

std::string plural(std::int64_t count, const char* one, const char* many) {
    return grouped(count) + " " + (count == 1 ? one : many);
}

// Text as XML character data: markup characters escaped, and whatever is not valid
// UTF-8 or not allowed in XML (control characters) replaced, so that a file name of any
// bytes still gives a well-formed document. Returns at most `longest` characters, the
// end kept when cut: a path's end names the file.
std::string xml_text(std::string_view bytes, std::size_t longest = std::string::npos) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0) low = 0xa0;
            if (lead == 0xed) high = 0x9f;  // no surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0) low = 0x90;
            if (lead == 0xf4) high = 0x8f;
        }
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xbf);
        }
        if (!valid || lead < 0x20 || lead == 0x7f) {
            characters.emplace_back("\xef\xbf\xbd");  // U+FFFD, the replacement character
            i += valid ? length : 1;
            continue;
        }
        switch (lead) {
            case '&': characters.emplace_back("&amp;"); break;
            case '<': characters.emplace_back("&lt;"); break;
            case '>': characters.emplace_back("&gt;"); break;
            case '"': characters.emplace_back("&quot;"); break;
            case '\'': characters.emplace_back("&apos;"); break;
            default: characters.emplace_back(bytes.substr(i, length));
        }
        i += length;
    }
    std::size_t first = 0;
    std::string text;
    if (characters.size() > longest) {
        first = characters.size() - (longest - 1);
        text = "\xe2\x80\xa6";  // an ellipsis
    }
    for (std::size_t i = first; i < characters.size(); ++i) text += characters[i];
    return text;
}

struct bar {
    int slot;  // its place from the left
    std::int64_t count;
    std::string values;  // data-eccentricity or data-distance
    std::string title;   // its tooltip, before the count
    bool holds_radius;
    bool holds_diameter;
    double x;  // left edge and width on the canvas
    double width;
    double top;        // of the count
    double shown_top;  // of what is drawn: above top when the bar is raised to be seen
    bool marked() const { return holds_radius || holds_diameter; }
};

// What the two kinds of chart differ in: the bars' slots, what they are called, and the
// labels of the value axis; the drawing is shared.
struct layout {
    int slots = 1;
    std::vector<bar> bars;  // those holding vertices, left to right; x and heights unset
    const char* value_attribute = "data-eccentricity";
    std::string radius_text;  // r and d as shown
    std::string diameter_text;
    int radius_slot = 0;
    int diameter_slot = 0;
    bool ticks_on_edges = false;  // labels at the slots' left edges (ranges) or middles (values)
    std::vector<std::pair<int, std::string>> ticks;  // (slot, label): the edge past the last is slot `slots`
    std::string axis_title;
};

// 1, 2, 5, 10, 20, 50, ...: the k-th step of the usual sequence of round numbers.
std::int64_t round_step(int k) {
    std::int64_t power = 1;
    for (int i = 0; i < k / 3; ++i) power *= 10;
    return power * (k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 5);
}

// How counts become heights: linear from 0, or logarithmic between two powers of ten
// (the lower end at half the power below the smallest count, so that a bar of the
// smallest count is still seen).
class count_axis {
public:
    count_axis(std::int64_t smallest, std::int64_t largest) {
        logarithmic_ = largest > 1000 * smallest;
        if (logarithmic_) {
            std::int64_t power = 1;
            while (power * 10 <= smallest) power *= 10;
            low_ = 0.5 * static_cast<double>(power);
            for (; power < largest; power *= 10) ticks_.push_back(power);
            ticks_.push_back(power);
            high_ = static_cast<double>(ticks_.back());
            return;
        }
        int k = 0;
        while (round_step(k) * 5 < largest) ++k;
        const std::int64_t step = round_step(k);
        const std::int64_t top = std::max<std::int64_t>(1, (largest + step - 1) / step) * step;
        for (std::int64_t tick = 0; tick <= top; tick += step) ticks_.push_back(tick);
        high_ = static_cast<double>(top);
    }

    bool logarithmic() const { return logarithmic_; }
    const std::vector<std::int64_t>& ticks() const { return ticks_; }

    // Height above the axis, 0 .. plot height; a count above 0 gets at least a pixel.
    double height(std::int64_t count) const {
        const double span = plot_bottom - plot_top;
        const double c = static_cast<double>(count);
        const double share = logarithmic_ ? std::log(c / low_) / std::log(high_ / low_) : c / high_;
        return std::clamp(share * span, count > 0 ? 1.0 : 0.0, span);
    }

private:
    bool logarithmic_ = false;
    double low_ = 0;
    double high_ = 1;
    std::vector<std::int64_t> ticks_;
};

void text_element(std::string& svg, double x, double y, double size, const char* anchor, const std::string& text,
                  const std::string& extra = "") {
    svg += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" + number(size) + "\" text-anchor=\"" +
           anchor + "\"" + extra + ">" + text + "</text>\n";
}

void line_element(std::string& svg, double x1, double y1, double x2, double y2, const char* colour) {
    svg += "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
           "\" stroke=\"" + colour + "\" stroke-width=\"1\"/>\n";
}

// On a graph of several components: how many, and where r and d come from when that is
// not the largest component (r = 0 comes from isolated vertices, which have a note of
// their own).
std::vector<std::string> component_lines(const component_facts& c, bool radius_positive, bool diameter_positive,
                                         const std::string& r, const std::string& d) {
    if (c.count <= 1) return {};
    std::vector<std::string> lines{grouped(c.count) + " connected components: each vertex is measured within its own"};
    const bool small_r = radius_positive && c.radius_within > 0 && c.radius_within < c.largest;
    const bool small_d = diameter_positive && c.diameter_within > 0 && c.diameter_within < c.largest;
    const auto component_of = [](std::int64_t size) { return "a component of " + plural(size, "vertex", "vertices"); };
    if (small_r && small_d && r != d)
        lines.push_back("r = " + r + " comes from " + component_of(c.radius_within) + " and d = " + d + " from one of " +
                        plural(c.diameter_within, "vertex", "vertices"));
    else if (small_r || small_d)
        lines.push_back((r == d ? "r = d = " + r : small_r ? "r = " + r : "d = " + d) + " comes from " +
                        component_of(small_r ? c.radius_within : c.diameter_within) + "; the largest has " +
                        plural(c.largest, "vertex", "vertices"));
    return lines;
}

// A bar per value from r to d, or per run of 2, 5, 10, ... values past max_bars.
layout hop_layout(const eccentricity_distribution& d) {
    const int lowest = d.radius;
    const int highest = std::max(d.radius, d.diameter);
    int run_step = 0;
    while ((static_cast<std::int64_t>(highest) - lowest / round_step(run_step) * round_step(run_step)) / round_step(run_step) + 1 >
           static_cast<std::int64_t>(max_bars))
        ++run_step;
    const auto run = static_cast<int>(round_step(run_step));
    const int base = lowest / run * run;
    layout shown;
    shown.slots = (highest - base) / run + 1;
    for (int slot = 0; slot < shown.slots; ++slot) {
        const int first = base + slot * run;
        const int last = first + run - 1;
        std::int64_t count = 0;
        for (int e = std::max(first, 0); e <= last && e < static_cast<int>(d.counts.size()); ++e)
            count += d.counts[static_cast<std::size_t>(e)];
        if (count == 0) continue;
        const std::string values = first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
        shown.bars.push_back({slot, count, values,
                              "eccentricity " + (first == last ? values : std::to_string(first) + " to " + std::to_string(last)),
                              first <= d.radius && d.radius <= last, first <= d.diameter && d.diameter <= last, 0, 0, 0, 0});
    }
    shown.radius_text = std::to_string(d.radius);
    shown.diameter_text = std::to_string(d.diameter);
    shown.radius_slot = (d.radius - base) / run;
    shown.diameter_slot = (d.diameter - base) / run;
    // Labels far enough apart for the widest of them.
    const double slot_width = (plot_right - plot_left) / shown.slots;
    const double widest_label = text_width(std::to_string(highest), tick_font) + 10;
    int label_step = 0;
    while (slot_width * static_cast<double>(round_step(label_step)) < widest_label) ++label_step;
    const std::int64_t label_every = round_step(label_step) * run;
    for (int slot = 0; slot < shown.slots; ++slot)
        if ((base + slot * run) % label_every == 0) shown.ticks.emplace_back(slot, std::to_string(base + slot * run));
    shown.axis_title = run == 1 ? std::string("eccentricity") : "eccentricity (each bar: " + std::to_string(run) + " values)";
    return shown;
}

// Distances binned: equal ranges of a round width (1, 2, 5, 10, ... units of
// 10^-decimals), the fewest that make at most weighted_bars of them from r's range to
// d's, each range holding its lower edge and not its upper one, so that d is in the last.
layout distance_layout(const eccentricity_distribution& d) {
    const std::int64_t lowest = d.distance_radius;
    const std::int64_t highest = std::max(d.distance_radius, d.distance_diameter);
    int width_step = 0;
    const auto bins_at = [&](std::int64_t width) { return (highest - lowest / width * width) / width + 1; };
    while (bins_at(round_step(width_step)) > static_cast<std::int64_t>(weighted_bars)) ++width_step;
    const std::int64_t width = round_step(width_step);
    const std::int64_t base = lowest / width * width;
    layout shown;
    shown.slots = static_cast<int>(bins_at(width));
    std::vector<std::int64_t> counts(static_cast<std::size_t>(shown.slots), 0);
    for (const std::int64_t e : d.distances)
        if (e >= base && e <= highest) ++counts[static_cast<std::size_t>((e - base) / width)];
    const auto edge = [&](std::int64_t slot) { return format_distance(base + slot * width, d.decimals); };
    for (int slot = 0; slot < shown.slots; ++slot) {
        if (counts[static_cast<std::size_t>(slot)] == 0) continue;
        const std::int64_t first = base + slot * width;
        shown.bars.push_back({slot, counts[static_cast<std::size_t>(slot)], edge(slot) + "-" + edge(slot + 1),
                              "distance " + edge(slot) + " to under " + edge(slot + 1),
                              first <= lowest && lowest < first + width, first <= highest && highest < first + width, 0, 0,
                              0, 0});
    }
    shown.value_attribute = "data-distance";
    shown.radius_text = format_distance(d.distance_radius, d.decimals);
    shown.diameter_text = format_distance(d.distance_diameter, d.decimals);
    shown.radius_slot = static_cast<int>((lowest - base) / width);
    shown.diameter_slot = static_cast<int>((highest - base) / width);
    shown.ticks_on_edges = true;
    // Labels at every edge that is a multiple of a round number of widths, far enough
    // apart for the widest of them.
    const double slot_width = (plot_right - plot_left) / shown.slots;
    double widest_label = 0;
    for (int slot = 0; slot <= shown.slots; ++slot) widest_label = std::max(widest_label, text_width(edge(slot), tick_font) + 10);
    int label_step = 0;
    while (slot_width * static_cast<double>(round_step(label_step)) < widest_label) ++label_step;
    const std::int64_t label_every = round_step(label_step) * width;
    for (int slot = 0; slot <= shown.slots; ++slot)
        if ((base + slot * width) % label_every == 0) shown.ticks.emplace_back(slot, edge(slot));
    shown.axis_title = "eccentricity by distance (each bar: a range of " + format_distance(width, d.decimals) + ")";
    return shown;
}

}  // namespace

std::string distribution_svg(const eccentricity_distribution& d) {
    layout shown = d.weighted ? distance_layout(d) : hop_layout(d);
    const int slots = shown.slots;
    std::vector<bar>& bars = shown.bars;
    const double slot_width = (plot_right - plot_left) / slots;
    // Bars narrower than 4 pixels lose their gaps; a few bars wider than 90 look like walls.
    const double bar_width = slot_width >= 4 ? std::min(slot_width * 0.8, 90.0) : slot_width;
    for (bar& b : bars) {
        b.x = plot_left + b.slot * slot_width + (slot_width - bar_width) / 2;
        b.width = bar_width;
    }
    std::int64_t smallest = 1;
    std::int64_t largest = 1;
    if (!bars.empty()) {
        const auto [low, high] = std::minmax_element(bars.begin(), bars.end(), [](const bar& a, const bar& b) { return a.count < b.count; });
        smallest = low->count;
        largest = high->count;
    }
    const count_axis axis(smallest, largest);
    for (bar& b : bars) {
        b.top = plot_bottom - axis.height(b.count);
        b.shown_top = b.marked() ? std::min(b.top, plot_bottom - least_marked_height) : b.top;
    }

    // The lines under the title's two; past the first, each moves the chart down by its
    // height, and the canvas grows by as much.
    std::vector<std::pair<std::string, const char*>> notes;  // (text, class)
    const bool radius_positive = d.weighted ? d.distance_radius > 0 : d.radius > 0;
    const bool diameter_positive = d.weighted ? d.distance_diameter > 0 : d.diameter > 0;
    for (std::string& line : component_lines(d.components, radius_positive, diameter_positive, shown.radius_text, shown.diameter_text)) notes.emplace_back(std::move(line), "components");
    if (d.isolated > 0)
        notes.emplace_back(d.weighted ? plural(d.isolated, "vertex", "vertices") +
                                            " of eccentricity 0 (isolated, or joined by weight 0 alone) " +
                                            (d.isolated == 1 ? "is" : "are") + " left out of the bars"
                                      : plural(d.isolated, "isolated vertex", "isolated vertices") + " (eccentricity 0) " +
                                            (d.isolated == 1 ? "is" : "are") + " left out of the bars",
                           "isolated");
    const double shift = note_spacing * static_cast<double>(notes.size() > 1 ? notes.size() - 1 : 0);
    const double height = canvas_height + shift;

    const std::string name = xml_text(d.data_set, longest_shown_name);
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(canvas_width) + "\" height=\"" +
           number(height) + "\" viewBox=\"0 0 " + number(canvas_width) + " " + number(height) +
           "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" fill=\"" + text_colour + "\">\n";
    svg += "<title>Eccentricities in " + name + "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

    text_element(svg, 24, 32, 18, "start", "Eccentricities in " + name, " font-weight=\"bold\" class=\"title\"");
    std::string counts = plural(d.vertices, "vertex", "vertices") + ", " + plural(d.edges, "edge", "edges");
    if (d.component_only) {
        counts = "largest connected component: " + counts;
        if (d.file_vertices > 0)
            counts += " (the whole graph: " + plural(d.file_vertices, "vertex", "vertices") + ", " +
                      plural(d.file_edges, "edge", "edges") + ")";
    }
    text_element(svg, 24, 54, fitted_size(counts, 13), "start", counts);
    for (std::size_t i = 0; i < notes.size(); ++i)
        text_element(svg, 24, 74 + note_spacing * static_cast<double>(i), fitted_size(notes[i].first, 12), "start",
                     notes[i].first, std::string(" fill=\"#666666\" class=\"") + notes[i].second + "\"");
    if (shift > 0) svg += "<g transform=\"translate(0 " + number(shift) + ")\">\n";

    // Grid and count axis.
    for (const std::int64_t tick : bars.empty() ? std::vector<std::int64_t>{} : axis.ticks()) {
        const double y = plot_bottom - axis.height(tick);
        if (tick > 0 && y < plot_bottom - 0.5) line_element(svg, plot_left, y, plot_right, y, "#e2e2e2");
        text_element(svg, plot_left - 8, y + 4, tick_font, "end", count_label(tick));
    }
    const double middle = (plot_top + plot_bottom) / 2;
    svg += "<text x=\"20\" y=\"" + number(middle) + "\" font-size=\"13\" text-anchor=\"middle\" transform=\"rotate(-90 20 " +
           number(middle) + ")\">" + (axis.logarithmic() ? "vertices (logarithmic scale)" : "vertices") + "</text>\n";

    for (const bar& b : bars) {
        svg += "<rect class=\"bar\" " + std::string(shown.value_attribute) + "=\"" + b.values + "\" data-count=\"" +
               std::to_string(b.count) + "\" x=\"" + number(b.x) + "\" y=\"" + number(b.top) + "\" width=\"" +
               number(b.width) + "\" height=\"" + number(plot_bottom - b.top) + "\" fill=\"" +
               (b.marked() ? mark_colour : bar_colour) + "\"><title>" + b.title + ": " +
               plural(b.count, "vertex", "vertices") + "</title></rect>\n";
        if (b.shown_top < b.top)
            svg += "<rect class=\"raised\" x=\"" + number(b.x) + "\" y=\"" + number(b.shown_top) + "\" width=\"" +
                   number(b.width) + "\" height=\"" + number(b.top - b.shown_top) + "\" fill=\"" + mark_colour +
                   "\" fill-opacity=\"0.4\" stroke=\"" + mark_colour +
                   "\" stroke-width=\"1\"><title>drawn taller than its count, to be seen</title></rect>\n";
    }
    if (bars.empty())
        text_element(svg, (plot_left + plot_right) / 2, middle, 14, "middle", "no vertex has a neighbour", " fill=\"#666666\"");
    line_element(svg, plot_left, plot_bottom, plot_right, plot_bottom, "#333333");
    line_element(svg, plot_left, plot_top, plot_left, plot_bottom, "#333333");

    // Value axis.
    for (const auto& [slot, label] : shown.ticks) {
        const double x = plot_left + (slot + (shown.ticks_on_edges ? 0.0 : 0.5)) * slot_width;
        line_element(svg, x, plot_bottom, x, plot_bottom + 4, "#333333");
        text_element(svg, x, plot_bottom + 18, tick_font, "middle", label);
    }
    text_element(svg, (plot_left + plot_right) / 2, plot_bottom + 44, 13, "middle", shown.axis_title);

    // r and d, above their bars and clear of every bar the label passes over: r at the
    // left end of the values, d at the right, so the two never meet. A label that the
    // bars beside lift well above its own bar gets a line down to it.
    const auto slot_left = [&](int slot) { return plot_left + slot * slot_width + (slot_width - bar_width) / 2; };
    const auto place_mark = [&](const std::string& label, int slot, double x, const char* anchor) {
        const double label_width = text_width(label, tick_font);
        const double from = std::string_view(anchor) == "start" ? x : std::string_view(anchor) == "end" ? x - label_width : x - label_width / 2;
        double clear = plot_bottom;
        for (const bar& b : bars)
            if (b.x < from + label_width && b.x + b.width > from) clear = std::min(clear, b.shown_top);
        const double y = std::max(plot_top - 6, clear - 6);
        text_element(svg, x, y, tick_font, anchor, label,
                     std::string(" fill=\"") + mark_colour + "\" font-weight=\"bold\" class=\"mark\"");
        const auto own = std::find_if(bars.begin(), bars.end(), [&](const bar& b) { return b.slot == slot; });
        if (own != bars.end() && own->shown_top - y > 12) {
            const double middle_of_bar = own->x + own->width / 2;
            line_element(svg, middle_of_bar, y + 4, middle_of_bar, own->shown_top - 2, mark_colour);
        }
    };
    const std::string& r = shown.radius_text;
    if (shown.radius_slot == shown.diameter_slot) {
        place_mark(r == shown.diameter_text ? "r = d = " + r : "r = " + r + ", d = " + shown.diameter_text, shown.radius_slot,
                   slot_left(shown.radius_slot) + bar_width / 2, "middle");
    } else {
        // Kept off the axis line, which a narrow first bar all but touches.
        place_mark("r = " + r, shown.radius_slot, std::max(slot_left(shown.radius_slot), plot_left + 4), "start");
        place_mark("d = " + shown.diameter_text, shown.diameter_slot,
                   std::min(slot_left(shown.diameter_slot) + bar_width, plot_right - 2), "end");
    }

    // What the pale tops stand for, at the foot of the chart.
    std::vector<std::string> raised;
    for (const bar& b : bars)
        if (b.shown_top < b.top)
            raised.push_back(std::string(b.holds_radius ? "r" : "d") + " (" +
                             plural(b.count, "vertex", "vertices") + ")");
    if (!raised.empty()) {
        const std::string note =
            raised.size() == 1
                ? "The bar of " + raised[0] + " is drawn taller than its count, pale above it, so that it shows."
                : "The bars of " + raised[0] + " and " + raised[1] +
                      " are drawn taller than their counts, pale above them, so that they show.";
        text_element(svg, 24, canvas_height - 10, fitted_size(note, 11), "start", note, " fill=\"#666666\" class=\"note\"");
    }
    if (shift > 0) svg += "</g>\n";
    svg += "</svg>\n";
    return svg;
}

std::string plot_svg(const result& computed, const plot_labels& labels) {
    const std::size_t held = computed.weighted ? computed.distance_eccentricity.size() : computed.eccentricity.size();
    if ((computed.weighted ? computed.distance_radius : computed.radius) < 0 ||
        held != static_cast<std::size_t>(computed.vertex_count))
        throw input_error("a chart needs every vertex's eccentricity: this result holds " + std::to_string(held) + " of " +
                          std::to_string(computed.vertex_count));
    eccentricity_distribution shown;
    shown.data_set = labels.data_set;
    shown.vertices = computed.vertex_count;
    shown.edges = computed.edge_count;
    shown.component_only = computed.largest_component;
    shown.file_vertices = labels.whole_vertices;
    shown.file_edges = labels.whole_edges;
    shown.components = computed.components;
    if (computed.weighted) {
        shown.weighted = true;
        shown.decimals = computed.decimals;
        shown.distance_radius = computed.distance_radius;
        shown.distance_diameter = computed.distance_diameter;
        shown.distances.reserve(computed.distance_eccentricity.size());
        for (const std::int64_t e : computed.distance_eccentricity) {
            if (e == 0)
                ++shown.isolated;
            else
                shown.distances.push_back(e);
        }
        return distribution_svg(shown);
    }
    shown.counts.assign(static_cast<std::size_t>(computed.diameter) + 1, 0);
    // Only a vertex without neighbours has eccentricity 0.
    for (const int e : computed.eccentricity) {
        if (e == 0)
            ++shown.isolated;
        else
            ++shown.counts[static_cast<std::size_t>(e)];
    }
    shown.radius = computed.radius;
    shown.diameter = computed.diameter;
    return distribution_svg(shown);
}

}  // namespace ecc

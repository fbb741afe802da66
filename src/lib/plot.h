// The distribution of eccentricities as a plain SVG bar chart, readable in any browser
// and by any SVG renderer (it uses no scripts, styles or filters): the program's --plot,
// and through plot_svg (ecc.h) what the Python module shows in a notebook.
//
// One bar per eccentricity value held by some vertex with neighbours, the number of such
// vertices as its height, on a linear axis, or a logarithmic one where the counts span
// more than three orders of magnitude (the largest over 1000 times the smallest). The
// bars of r and d are drawn in another colour and labelled, and never lower than a few
// pixels: where its count would draw one lower (a road network's dozen central vertices
// beside ten thousand), a pale top raises it and a note at the foot says so, the bar
// itself keeping the height of its count. Isolated vertices, whose eccentricity 0 says
// nothing of the graph's shape, are left out of the bars and counted in a note. Past
// max_bars values (a long path has thousands), each bar covers a run of 2, 5, 10, 20,
// ... values, so that bars keep their gaps and the file stays small. On a graph of
// several components a line under the title says how many and that each vertex is
// measured within its own, and another which small components the bars of r and d come
// from, when they do not come from the largest: a lone bar of r = 1 is then seen to be
// a two-vertex component's.
//
// A weighted run's distances have no values few enough for a bar each: they are binned
// in equal ranges of a round width (1, 2, 5, 10, ... units of the last decimal), the
// fewest that make at most weighted_bars from the range holding r to the one holding d,
// each range holding its lower edge but not its upper one; the axis is labelled at the
// ranges' edges, r and d as the six lines print them. A vertex at distance 0 from all it
// reaches (isolated, or joined by weight 0 alone) is counted in the note in place of
// isolated vertices.
//
// For tests and tools each bar is a <rect class="bar"> carrying data-eccentricity (the
// value, or "FIRST-LAST" for a run) and data-count; a pale top is a <rect class="raised">
// standing on its bar, with no count of its own. A weighted run's bars carry data-distance
// ("LOW-HIGH", the range's edges as printed) in place of data-eccentricity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ecc/ecc.h>

namespace ecc {

struct eccentricity_distribution {
    std::string data_set;     // shown in the title
    std::int64_t vertices = 0;  // of the graph computed
    std::int64_t edges = 0;
    bool component_only = false;  // the graph computed is the file's largest component
    std::int64_t file_vertices = 0;
    std::int64_t file_edges = 0;
    std::vector<std::int64_t> counts;  // counts[e]: vertices with neighbours of eccentricity e
    std::int64_t isolated = 0;
    int radius = 0;
    int diameter = 0;
    component_facts components;  // count 0 or 1: nothing said of components
    // A weighted run's, in place of counts, radius and diameter: the eccentricity by
    // distance of each vertex counted in no note, in any order, in units of 10^-decimals.
    bool weighted = false;
    int decimals = 0;
    std::vector<std::int64_t> distances;
    std::int64_t distance_radius = 0;
    std::int64_t distance_diameter = 0;
};

inline constexpr std::size_t max_bars = 150;
inline constexpr std::size_t weighted_bars = 40;  // at most, of equal ranges of distance

std::string distribution_svg(const eccentricity_distribution& d);

}  // namespace ecc

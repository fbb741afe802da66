// ecc: the exact eccentricity of every vertex of an undirected graph, by hops or, with
// weights, by distance, with its radius and diameter.
//
//     ecc::input_graph graph = ecc::input_graph::read("web.txt");
//     ecc::result r = ecc::compute(graph, {.threads = 4});
//     // r.eccentricity[v] for every vertex v, r.radius, r.diameter
//
// A graph's vertices are 0 .. vertex_count() - 1: a vertex for every id up to the
// largest named, whether or not a pair names it. Relabelled (read_options::relabel,
// from_labelled_ends), ids are labels instead, any of 0 .. 2^63 - 1: only the ids named
// are vertices, numbered in ascending label order, and results name them by their
// labels (result::vertex_ids). A pair joins its two ends; a repeated
// pair changes nothing and a self-pair joins nothing, but both name their ids. The
// eccentricity of a vertex is its largest hop distance to a vertex it reaches: on a
// graph of several components every vertex is measured within its own, and a vertex
// without neighbours has eccentricity 0. The radius is the smallest eccentricity, the
// diameter the largest.
//
// A weighted graph (input_graph::from_weighted_ends) measures by distance instead: the
// eccentricity of a vertex is its largest distance (the least sum of weights along a path)
// to a vertex it reaches. Weights are made exact integers before anything is computed:
// integer weights as they are; doubles as fixed point, each written as its shortest
// decimal text that reads back to the same double (std::to_chars), k the most digits
// after the point of any of them, and every weight counted in units of 10^-k (0.5 and
// 1.25 are 50 and 125 with k = 2). Every sum is then exact and no result depends on the
// order of the additions. The results come as those integers with k (result.decimals),
// as doubles, and as text (format_distance).
//
// The results are exact and never depend on the method or the number of threads.
// Failures are exceptions (error.h) whose what() is a finished one-line message; the
// library prints nothing and never ends the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <ecc/error.h>

namespace ecc {

class process_group;  // distributed.h
struct edge_pairs;    // distributed.h

// How the vertices the landmarks leave open are settled; every method gives the same
// results, in its own time (docs/methods.md has the figures). A weighted graph has one
// method of its own (bound-chosen searches by distance) and does not use this.
enum class method {
    automatic,  // bound-driven searches, measuring passes and the groups, by their yield:
                // the fastest or near it on every graph measured
    groups,     // the nearest-landmark groups one after another, farthest source first:
                // for small worlds, slow (minutes) on roads and lattices
    bounds,     // bound-driven searches to the end: for roads, lattices and trees, slow
                // on small worlds (dblp 156 s where automatic takes 3.1 s)
};

// What the engine did, for users and benchmarks.
struct work_counts {
    std::int64_t searches = 0;               // every breadth-first search, bit-parallel ones counted per source
    std::int64_t landmark_searches = 0;      // from the landmarks
    std::int64_t bound_searches = 0;         // chosen by the bounds, one source each
    std::int64_t measured_sources = 0;       // unsettled vertices measured in passes of their own
    std::int64_t unreached_searches = 0;     // settling the components no landmark reaches
    std::int64_t refinement_iterations = 0;  // group sources whose updates were applied
};
// On a weighted graph the searches are by distance (Dijkstra's), from the landmarks and
// then chosen by the bounds, and the other counts stay 0.

// How far a reading or a computation got. Reported often (after every search): a
// listener that draws throttles itself.
struct progress {
    enum class stage { loading, landmarks, settling, extremes };
    stage what = stage::loading;
    std::uint64_t done = 0;   // bytes read, landmark searches done, or vertices settled (extremes:
                              // vertices that can no longer change the answer)
    std::uint64_t total = 0;  // the file's size (0: unknown, a pipe), landmarks, or vertices
    int group = 0;            // settling by groups: the group being settled
    int groups = 0;           // 0 while no group is being settled
    std::int64_t searches = 0;
    // extremes (answer::extremes): the radius lies in radius_lower .. radius_upper and the
    // diameter in diameter_lower .. diameter_upper, as the bounds now stand; the two meet
    // when the answer is found.
    int radius_lower = 0;
    int radius_upper = 0;
    int diameter_lower = 0;
    int diameter_upper = 0;
};
// Called on the thread that reads or computes. It may throw: the reading or computation
// then ends with that exception, having given back what it took.
using progress_callback = std::function<void(const progress&)>;

// What compute() is asked for.
enum class answer {
    every_vertex,  // every vertex's eccentricity, and r and d from them
    extremes,      // r and d alone: only the vertices that can still change them are
                   // settled (and, with center or periphery, those that may belong to
                   // them), and result.eccentricity is left empty, result.components
                   // not filled; progress is told as stage::extremes after the landmarks
};

struct compute_options {
    ecc::method method = ecc::method::automatic;
    ecc::answer answer = ecc::answer::every_vertex;
    bool center = false;     // also fill result.center
    bool periphery = false;  // also fill result.periphery
    unsigned threads = 1;            // 0: every core this process may run on
    bool largest_component = false;  // compute only the largest connected component
                                     // (ties: the one holding the smallest id)
    progress_callback on_progress;   // called on the thread that called compute()
    std::stop_token stop;            // a stop requested from any thread ends compute() with
                                     // ecc::cancelled within about a tenth of a second
    // Processes that share this computation (distributed.h), each calling compute() with
    // the same graph and options; threads 0 then means the fewest cores any of them may
    // run on. Null: this process alone. A weighted graph leaves the group unused: every
    // process computes it whole.
    process_group* group = nullptr;
};

struct result;

// How read() takes a file.
struct read_options {
    // Ids are labels, any of 0 .. 2^63 - 1: only those named are vertices (see above).
    // For ids in the billions or beyond 2^31, as SNAP, Twitter and database exports have.
    bool relabel = false;
    // Each line "u v w", w the edge's weight: a graph measured by distance (see above),
    // its weights held exactly as the file writes them (docs/input-format.md); a
    // MatrixMarket file's values and a DIMACS file's lengths are weights too. Not with
    // relabel.
    bool weighted = false;
    progress_callback on_progress;  // told the bytes read
};

// A graph ready to compute on. Movable, not copyable; a default-made or moved-from graph
// has no vertices.
class input_graph {
public:
    // Pairs in memory. vertex_count, when given, adds isolated vertices after the largest
    // id and must be above every id. Throws input_error for a negative id, an id above
    // 2147483646 or a vertex_count too small; memory_error for a graph too large.
    static input_graph from_pairs(std::span<const std::pair<int, int>> pairs,
                                  std::optional<std::int64_t> vertex_count = std::nullopt);
    // Pair i is (first[i], second[i]): two arrays of ends of equal length, as NumPy holds
    // an edge array's columns. The same checks, and input_error when the lengths differ.
    static input_graph from_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                 std::optional<std::int64_t> vertex_count = std::nullopt);
    static input_graph from_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                 std::optional<std::int64_t> vertex_count = std::nullopt);
    // The same with the ends as labels, relabelled: any of 0 .. 2^63 - 1, only those
    // named being vertices. Throws input_error for a negative id or lengths that differ.
    static input_graph from_labelled_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second);
    // A weighted graph: pair i joins first[i] and second[i] at weights[i]. The same checks
    // as from_ends, and input_error when the weights' length differs, for a negative, nan
    // or infinite weight, for a weight that in units of 10^-k does not fit in int64 (or
    // k above 18), or when a path could be longer than 2^63 - 2 (bounded by the smaller
    // of the weights' sum and vertex_count - 1 times the largest). Of repeated pairs the
    // lightest counts; a self-pair joins nothing, and its weight counts neither for k nor
    // for that bound. Integer weights give k = 0; so do doubles that all hold whole numbers.
    static input_graph from_weighted_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                          std::span<const std::int64_t> weights,
                                          std::optional<std::int64_t> vertex_count = std::nullopt);
    static input_graph from_weighted_ends(std::span<const std::int64_t> first, std::span<const std::int64_t> second,
                                          std::span<const double> weights,
                                          std::optional<std::int64_t> vertex_count = std::nullopt);
    static input_graph from_weighted_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                          std::span<const std::int64_t> weights,
                                          std::optional<std::int64_t> vertex_count = std::nullopt);
    static input_graph from_weighted_ends(std::span<const std::int32_t> first, std::span<const std::int32_t> second,
                                          std::span<const double> weights,
                                          std::optional<std::int64_t> vertex_count = std::nullopt);
    // An edge-list file through the program's parser, with its messages ("PATH:LINE:
    // ..."): decimal id pairs separated by white space, '#' or '%' comments; a file whose
    // every line holds the same number of values, three or more, one edge a line from its
    // first two; a MatrixMarket coordinate file; any of them gzip-compressed. "-" is
    // standard input, named "standard input" in messages. on_progress is told the bytes
    // read.
    static input_graph read(const std::string& path, const progress_callback& on_progress = {});
    // The same, relabelled when options.relabel: ids are then any of 0 .. 2^63 - 1, and
    // only those named are vertices. A MatrixMarket file's ids are its indices less 1,
    // as without it. Weighted when options.weighted: decimals() is then the most digits
    // after the point that any weight needs.
    static input_graph read(const std::string& path, const read_options& options);
    // Pairs read apart from the graph (distributed.h), given up: not copied. The same
    // checks as from_pairs, the vertex count the one they carry; columns() as read;
    // weighted, with their weights and decimals, when read so.
    static input_graph from_edge_pairs(edge_pairs&& read);

    input_graph();
    input_graph(input_graph&&) noexcept;
    input_graph& operator=(input_graph&&) noexcept;
    ~input_graph();

    std::int64_t vertex_count() const;
    // Pairs joining two different vertices, repeats included: the program's counts line.
    std::int64_t edge_count() const;
    // Vertices without neighbours (a self-pair joins nothing): without weights the only
    // ones of eccentricity 0, which make r 0 when there are some and others. Counted as
    // the graph is built, so that r and d alone need no further computation to say so.
    std::int64_t isolated_count() const;
    // From read(): the values on every line when each line was read as one edge from its
    // first two columns (a weighted or timestamped list); 0 when read as pairs.
    int columns() const;
    // Whether the graph was made with weights, and then k: its distances count units of
    // 10^-k (0 for integer weights).
    bool weighted() const;
    int decimals() const;
    // Whether the ids are labels (read_options::relabel, from_labelled_ends).
    bool relabelled() const;
    // Relabelled: the label of each vertex, ascending (pairs() names vertices, not
    // labels); empty otherwise.
    std::vector<std::int64_t> labels() const;
    // The pairs joining two different vertices, in the caller's ids, each once as
    // (smaller, larger) and in ascending order, repeats kept: from_pairs(pairs(),
    // vertex_count()) builds the same graph. Self-pairs are not kept; they join nothing.
    // A weighted graph's are those its distances count: of repeats the lightest, once.
    std::vector<std::pair<int, int>> pairs() const;

private:
    struct impl;
    explicit input_graph(std::unique_ptr<impl> held);
    std::unique_ptr<impl> impl_;
    friend result compute(const input_graph&, const compute_options&);
    friend result compute(input_graph&&, const compute_options&);
    friend result compute(const input_graph&, std::span<const std::int64_t>, const compute_options&);
};

// The connected components of what was computed, a vertex without neighbours being one
// of its own: where r and d are found when the graph falls apart.
struct component_facts {
    std::int64_t count = 0;          // 1 with largest_component
    std::int64_t largest = 0;        // vertices of the largest
    std::int64_t radius_within = 0;  // vertices of the largest component holding a vertex
                                     // whose eccentricity is the radius
    std::int64_t diameter_within = 0;  // the same for the diameter
};

struct result {
    std::vector<int> eccentricity;  // of every vertex computed, in id order; empty when weighted
    // The ids of the vertices computed, ascending (eccentricity[i] is vertex_ids[i]'s):
    // the labels on a relabelled graph, the component's with largest_component (in the
    // file's ids or labels); empty otherwise, vertex i being id i.
    std::vector<std::int64_t> vertex_ids;
    int radius = 0;                 // 0 for a graph without vertices; -1 when weighted
    int diameter = 0;
    std::int64_t vertex_count = 0;  // of what was computed
    std::int64_t edge_count = 0;
    // With options.center (periphery): the ids whose eccentricity is the radius (the
    // diameter), ascending; with largest_component, the component's; in the file's ids
    // (labels when relabelled).
    std::vector<std::int64_t> center;
    std::vector<std::int64_t> periphery;
    ecc::component_facts components;
    bool largest_component = false;  // what was computed is the largest component alone
    work_counts work;

    // A weighted graph's results, by distance, in units of 10^-decimals (12.5 with
    // decimals 1 is 125): exact, as the fields above are for hops, which are then left
    // as said. The same rules: in id order, within each component, 0 without neighbours,
    // distance_radius and distance_diameter 0 without vertices and -1 when not computed.
    bool weighted = false;
    int decimals = 0;
    std::vector<std::int64_t> distance_eccentricity;
    std::int64_t distance_radius = 0;
    std::int64_t distance_diameter = 0;
    // The same as doubles: the nearest to each exact distance.
    std::vector<double> eccentricity_values() const;
    double radius_value() const;
    double diameter_value() const;
};

// A distance in units of 10^-decimals as the nearest double.
double distance_value(std::int64_t distance, int decimals);
// A distance as the program shows it: with no decimals the integer ("1234"); otherwise the
// shortest text without exponent that reads back to the same double as distance_value
// ("12.5", "0.1", and "3" for 3.0).
std::string format_distance(std::int64_t distance, int decimals);

// Every eccentricity of graph (or r and d alone, as options.answer asks). May be called more than once, with the same results each
// time; calls on the same graph from several threads run one after another. Throws
// cancelled when options.stop is requested, memory_error when the working arrays would
// not fit; what the computation took is given back either way.
result compute(const input_graph& graph, const compute_options& options = {});
// The same, giving the graph up: with largest_component the whole graph is freed before
// the component is computed, so that the two are never held together. graph is left
// without vertices, whatever happens.
result compute(input_graph&& graph, const compute_options& options = {});
// The eccentricities of the given vertices alone, settled without the rest:
// result.eccentricity[i] is vertices[i]'s (a vertex named twice appears twice), and
// radius and diameter are -1, not computed. On a relabelled graph the ids are labels;
// with largest_component the ids are the file's and must be in the component. Throws input_error for an id that is no vertex
// (or not in the component); otherwise as compute(). options.answer, center and
// periphery are not used, and result.components is not filled. On a weighted graph
// result.distance_eccentricity[i] is vertices[i]'s and only what those vertices need is
// settled.
result compute(const input_graph& graph, std::span<const std::int64_t> vertices, const compute_options& options = {});

// What a chart of a result names besides the result itself.
struct plot_labels {
    std::string data_set;            // in the title
    std::int64_t whole_vertices = 0;  // with largest_component: the graph the component was
    std::int64_t whole_edges = 0;     // taken from, shown beside it (0: not shown)
};
// The program's --plot: the distribution of computed's eccentricities as a plain SVG bar
// chart (no scripts or styles), a bar per value from r to d (weighted: per range of
// distances of a round width, at most 40 of them), r and d marked, isolated
// vertices counted in a note, and, when the graph has several components, a subtitle
// saying so and which small components the bars of r and d come from. computed must
// hold every vertex's eccentricity: input_error for a result of answer::extremes or of
// chosen vertices.
std::string plot_svg(const result& computed, const plot_labels& labels = {});

// The cores this process may run on (its affinity mask), at least 1: what threads 0 means.
unsigned available_cores();

}  // namespace ecc

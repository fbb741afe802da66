// The run: outputs opened, the path line, the timed loading with its counts line (and a
// note on standard error when each line was read as one edge from its columns), the
// largest component taken out when asked, the timed landmark phase and refinement, the
// radius and diameter, a note on isolated vertices, and then the eccentricity table and
// the picture. Times are processor time, or wall-clock time with --time wall; taking out
// the component counts as computing, since it is done only so that less is computed.
#include "run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <numeric>
#include <optional>
#include <sstream>
#include <vector>

#include "component.h"
#include "error.h"
#include "graph.h"
#include "output_file.h"
#include "plot.h"
#include "progress.h"
#include "renumber.h"
#include "stopwatch.h"

namespace ecc {

namespace {

constexpr int landmarks_wanted = 10;

void check_output() {
    if (!std::cout) throw output_error::from_errno();
}

// The seconds go out only after the clock is read, the label already written.
void write_elapsed(const char* label, const stopwatch& since_start) {
    std::cout << label;
    const double seconds = since_start.seconds();
    std::cout << seconds << " sec" << std::endl;
    check_output();
}

// One write, so that the line arrives whole even beside another writer.
void write_to_stderr(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

// Said once when the lines were read as rows of columns rather than as pairs, since
// that reading is inferred from the file's shape.
std::string columns_note(const std::string& source, int columns) {
    return "ecc: " + source + ": every line holds " + std::to_string(columns) +
           " values; each line is read as one edge from its first two (the rest ignored)\n";
}

// Where --output or --plot goes: nowhere, standard output ("-"), or a file opened now,
// before any work, and put in place only once it is written whole.
class result_target {
public:
    explicit result_target(const std::string& given) : name_(given) {
        if (!given.empty() && given != "-") file_.emplace(given);
    }

    template <typename Write>
    void write(Write&& write_into) {
        if (name_.empty()) return;
        buffered_writer out(file_ ? file_->descriptor() : STDOUT_FILENO, file_ ? name_ : std::string());
        write_into(out);
        out.flush();
        if (file_) file_->commit();
    }

private:
    std::string name_;
    std::optional<output_file> file_;
};

// Vertices without neighbours have eccentricity 0 and so make r 0, which surprises
// whoever did not know that their file leaves ids unused: the note says how many there
// are, and how to leave them out. "" when none or all are (then the counts line says it).
std::string isolated_note(const Graph& graph) {
    const auto isolated = static_cast<std::int64_t>(
        std::count_if(graph.vertices.begin(), graph.vertices.end(), [](const Vertex& v) { return v.adj.empty(); }));
    if (isolated == 0 || isolated == graph.vertex_num) return "";
    const bool one = isolated == 1;
    return "ecc: " + std::to_string(isolated) + " of " + std::to_string(graph.vertex_num) + " vertices " +
           (one ? "has" : "have") + " no neighbours (eccentricity 0, so r = 0); --largest-component leaves " +
           (one ? "it" : "them") + " out\n";
}

// ids[i] is the file's id of vertex i; empty when they are the same. Rows go in the
// file's id order.
void write_table(buffered_writer& out, const Graph& graph, const std::vector<int>& ids) {
    out.put("vertex\teccentricity\n");
    std::vector<std::size_t> rows(graph.vertices.size());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(rows.begin(), rows.end(), [&ids](std::size_t a, std::size_t b) { return ids[a] < ids[b]; });
    for (const std::size_t v : rows) {
        out.put_number(ids.empty() ? static_cast<std::int64_t>(v) : ids[v]);
        out.put('\t');
        out.put_number(graph.vertices[v].ecc_lower);
        out.put('\n');
    }
}

}  // namespace

void run(const options& chosen) {
    progress_display progress;
    result_target table(chosen.output);
    result_target picture(chosen.plot);
    const std::string path = chosen.input_path();
    const std::string source = chosen.source_name();
    progress.clear();
    std::cout << path << std::endl;
    check_output();

    const stopwatch load_start(chosen.time);
    if (std::puts("loading graph ...") == EOF) throw output_error::from_errno();
    std::optional<Graph> graph;
    {
        const progress_listener listener = progress.listener();
        const read_progress on_read = [&listener](std::uint64_t done, std::uint64_t total) {
            if (listener) listener({progress_event::phase::loading, done, total, 0, 0, 0});
        };
        edge_list list = chosen.input == "-" ? read_edge_list(STDIN_FILENO, source, on_read) : read_edge_list(path, on_read);
        if (list.columns != 0) {
            progress.clear();
            write_to_stderr(columns_note(source, list.columns));
        }
        graph.emplace(Graph::from_edges(std::move(list), progress.line_stream(std::cout)));
    }
    check_output();
    progress.clear();
    write_elapsed("loading graph time = ", load_start);
    if (graph->vertex_num == 0) throw input_error(source + " holds no edges");
    const std::int64_t file_vertices = graph->vertex_num;
    const std::int64_t file_edges = graph->edge_count();

    const stopwatch compute_start(chosen.time);
    std::vector<int> ids;
    if (chosen.largest_component) {
        component_graph part = largest_component(*graph);
        graph.reset();  // the whole graph and the component are never held together
        ids = std::move(part.ids);
        std::ostringstream unused_counts;  // the counts line printed stays the file's
        graph.emplace(Graph::from_edges(std::move(part.list), unused_counts));
        progress.clear();
        write_to_stderr("ecc: largest component: " + std::to_string(ids.size()) + " vertices, " +
                        std::to_string(part.edges) + " edges\n");
    }
    if (renumbering_pays(graph->vertex_num, graph->edges)) {
        edge_list list{std::move(graph->edges), graph->vertex_num};
        graph.reset();
        std::vector<int> old_id = renumber_by_search(list);
        if (!ids.empty())
            for (int& id : old_id) id = ids[static_cast<std::size_t>(id)];  // to the file's ids
        ids = std::move(old_id);
        std::ostringstream unused_counts;
        graph.emplace(Graph::from_edges(std::move(list), unused_counts));
    }
    Graph& g = *graph;
    g.set_method(chosen.method);
    g.set_threads(chosen.threads == 0 ? available_cores() : chosen.threads);
    g.set_progress_listener(progress.listener());
    g.create_landmark(std::min(landmarks_wanted, g.vertex_num));
    g.compute_ecc();
    int r = unbounded;
    int d = 0;
    for (const Vertex& v : g.vertices) {
        r = std::min(r, v.ecc_lower);
        d = std::max(d, v.ecc_lower);
    }
    progress.clear();
    std::cout << "r = " << r << ", d = " << d << std::endl;
    check_output();
    write_elapsed("The time to calculate the ecc is ", compute_start);
    if (const std::string note = chosen.largest_component ? "" : isolated_note(g); !note.empty()) {
        progress.clear();
        write_to_stderr(note);
    }

    table.write([&](buffered_writer& out) { write_table(out, g, ids); });
    picture.write([&](buffered_writer& out) {
        eccentricity_distribution shown;
        shown.data_set = chosen.data_set_name();
        shown.vertices = g.vertex_num;
        shown.edges = g.edge_count();
        shown.component_only = chosen.largest_component;
        shown.file_vertices = file_vertices;
        shown.file_edges = file_edges;
        shown.counts.assign(static_cast<std::size_t>(d) + 1, 0);
        for (const Vertex& v : g.vertices) {
            if (v.adj.empty())
                ++shown.isolated;
            else
                ++shown.counts[static_cast<std::size_t>(v.ecc_lower)];
        }
        shown.radius = r;
        shown.diameter = d;
        out.put(distribution_svg(shown));
    });
}

}  // namespace ecc

// Every eccentricity of a result is in the file's ids already (ascending, with the
// component's vertex_ids when only the largest component was computed).
#include "run_parts.h"

#include <algorithm>
#include <vector>

#include "output_file.h"
#include "plot.h"
#include "run_notes.h"

namespace ecc {

namespace {

// Only a vertex without neighbours has eccentricity 0.
std::int64_t isolated_vertices(const result& computed) {
    return static_cast<std::int64_t>(std::count(computed.eccentricity.begin(), computed.eccentricity.end(), 0));
}

void write_table(buffered_writer& out, const result& computed) {
    const std::vector<int>& ids = computed.vertex_ids;
    out.put("vertex\teccentricity\n");
    for (std::size_t v = 0; v < computed.eccentricity.size(); ++v) {
        out.put_number(ids.empty() ? static_cast<std::int64_t>(v) : ids[v]);
        out.put('\t');
        out.put_number(computed.eccentricity[v]);
        out.put('\n');
    }
}

}  // namespace

compute_options compute_options_for(const options& chosen) {
    compute_options asked;
    asked.method = chosen.method;
    asked.threads = chosen.threads;
    asked.largest_component = chosen.largest_component;
    return asked;
}

std::string component_note(const std::string& program, const result& computed, const options& chosen) {
    if (!chosen.largest_component) return "";
    return program + ": largest component: " + std::to_string(computed.vertex_count) + " vertices, " +
           std::to_string(computed.edge_count) + " edges\n";
}

std::string counts_line(std::int64_t vertices, std::int64_t edges) {
    return "The number of vertices is " + std::to_string(vertices) + " and the number of edges is " +
           std::to_string(edges);
}

std::string isolated_note_of(const std::string& program, const result& computed, const options& chosen) {
    if (chosen.largest_component) return "";
    return isolated_note(program, isolated_vertices(computed), computed.vertex_count);
}

void write_results(result_target& table, result_target& picture, const result& computed, const options& chosen,
                   std::int64_t file_vertices, std::int64_t file_edges) {
    table.write([&](buffered_writer& out) { write_table(out, computed); });
    picture.write([&](buffered_writer& out) {
        eccentricity_distribution shown;
        shown.data_set = chosen.data_set_name();
        shown.vertices = computed.vertex_count;
        shown.edges = computed.edge_count;
        shown.component_only = chosen.largest_component;
        shown.file_vertices = file_vertices;
        shown.file_edges = file_edges;
        shown.counts.assign(static_cast<std::size_t>(computed.diameter) + 1, 0);
        for (const int e : computed.eccentricity) {
            if (e == 0)
                ++shown.isolated;
            else
                ++shown.counts[static_cast<std::size_t>(e)];
        }
        shown.radius = computed.radius;
        shown.diameter = computed.diameter;
        out.put(distribution_svg(shown));
    });
}

}  // namespace ecc

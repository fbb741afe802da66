// Every id a result holds is the file's already (a component's ascending in vertex_ids,
// and a relabelled graph's labels there too),
// so nothing here knows how the graph was numbered or over how many processes it was
// computed.
#include "run_parts.h"

#include <vector>

#include "output_file.h"

namespace ecc {

namespace {

// The eccentricity of the i-th vertex computed, by hops or by distance.
void put_eccentricity(buffered_writer& out, const result& computed, std::size_t i) {
    if (computed.weighted)
        out.put(format_distance(computed.distance_eccentricity[i], computed.decimals));
    else
        out.put_number(computed.eccentricity[i]);
}

void write_table(buffered_writer& out, const result& computed) {
    const std::vector<std::int64_t>& ids = computed.vertex_ids;
    out.put("vertex\teccentricity\n");
    const std::size_t count = computed.weighted ? computed.distance_eccentricity.size() : computed.eccentricity.size();
    for (std::size_t v = 0; v < count; ++v) {
        out.put_number(ids.empty() ? static_cast<std::int64_t>(v) : ids[v]);
        out.put('\t');
        put_eccentricity(out, computed, v);
        out.put('\n');
    }
}

// The listed vertices in the list's order, repeats and all.
void write_listed_table(buffered_writer& out, const vertex_list& listed, const result& found) {
    out.put("vertex\teccentricity\n");
    for (std::size_t i = 0; i < listed.ids.size(); ++i) {
        out.put_number(listed.ids[i]);
        out.put('\t');
        put_eccentricity(out, found, i);
        out.put('\n');
    }
}

}  // namespace

compute_options compute_options_for(const options& chosen) {
    compute_options asked;
    asked.method = chosen.method;
    asked.threads = chosen.threads;
    asked.largest_component = chosen.largest_component;
    asked.answer = !chosen.extremes && chosen.vertices.empty() ? answer::every_vertex : answer::extremes;
    asked.center = !chosen.center.empty();
    asked.periphery = !chosen.periphery.empty();
    return asked;
}

// The library names a listed id outside the largest component by its id alone; the
// message gets the list's line of it.
result compute_listed(const input_graph& graph, const vertex_list& listed, const compute_options& asked) {
    try {
        return compute(graph, listed.ids, asked);
    } catch (const memory_error&) {
        throw;
    } catch (const input_error& e) {
        const std::string message = e.what();
        for (std::size_t i = 0; i < listed.ids.size(); ++i)
            if (message.starts_with("vertex " + std::to_string(listed.ids[i]) + " "))
                throw input_error(listed.where(i) + ": " + message);
        throw input_error(listed.source + ": " + message);
    }
}

std::string counts_line(std::int64_t vertices, std::int64_t edges) {
    return "The number of vertices is " + std::to_string(vertices) + " and the number of edges is " +
           std::to_string(edges);
}

std::string eccentricity_text(const result& computed, std::int64_t value) {
    return computed.weighted ? format_distance(value, computed.decimals) : std::to_string(value);
}

std::string component_note(const std::string& program, const result& computed, const options& chosen) {
    if (!chosen.largest_component) return "";
    return program + ": largest component: " + std::to_string(computed.vertex_count) + " vertices, " +
           std::to_string(computed.edge_count) + " edges\n";
}

void write_results(run_targets& targets, const result& computed, const options& chosen, std::int64_t file_vertices,
                   std::int64_t file_edges, const vertex_list* listed, const result* listed_found) {
    targets.table.write([&](buffered_writer& out) {
        if (listed != nullptr)
            write_listed_table(out, *listed, *listed_found);
        else
            write_table(out, computed);
    });
    targets.picture.write([&](buffered_writer& out) {
        out.put(plot_svg(computed, {.data_set = chosen.data_set_name(), .whole_vertices = file_vertices, .whole_edges = file_edges}));
    });
    targets.centre.write([&](buffered_writer& out) { write_vertex_column(out, computed.center); });
    targets.rim.write([&](buffered_writer& out) { write_vertex_column(out, computed.periphery); });
}

}  // namespace ecc

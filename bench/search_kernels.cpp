// search_kernels [Google Benchmark flags]
//
// Micro-benchmarks of the search through the public API:
//   bfs/...      Graph::BFS from fixed sources (first id, middle id, last id) on a
//                preferential-attachment graph (n=100000, m=5) and a cut grid (300x300, 10%)
//   engine/...   create_landmark(10) + compute_ecc() in each refinement mode on small
//                graphs, the Graph rebuilt (untimed) for every iteration
// Every benchmark's label names the graph (family, n, m = edges, seed); counters give
// the work done. Graphs are generated once, on first use, from fixed seeds.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "families.h"
#include "graph/graph.h"
#include "null_stream.h"

namespace {

constexpr std::uint64_t seed = 1;


struct bench_graph {
    std::string family;
    ecc::edge_list list;
    std::string label() const {
        return "family=" + family + " n=" + std::to_string(list.vertex_num) +
               " m=" + std::to_string(ecc_bench::joining_pairs(list)) + " seed=" + std::to_string(seed);
    }
};

ecc::Graph build(const ecc::edge_list& list) {
    static ecc_bench::null_buffer discard;
    static std::ostream counts_line(&discard);
    return ecc::Graph::from_edges(list, counts_line);
}

const bench_graph& search_ba() {
    static const bench_graph graph{"ba(m=5)", ecc_bench::barabasi_albert(100000, 5, seed)};
    return graph;
}

const bench_graph& search_grid() {
    static const bench_graph graph{"grid(300x300,cut=0.1)", ecc_bench::cut_grid(300, 300, 0.1, seed)};
    return graph;
}

const bench_graph& engine_ba() {
    static const bench_graph graph{"ba(m=5)", ecc_bench::barabasi_albert(5000, 5, seed)};
    return graph;
}

const bench_graph& engine_grid() {
    static const bench_graph graph{"grid(60x60,cut=0.1)", ecc_bench::cut_grid(60, 60, 0.1, seed)};
    return graph;
}

// range(0) picks the source: 0 = first id, 1 = middle id, 2 = last id.
void bfs_from_fixed_source(benchmark::State& state, const bench_graph& (*graph_of)()) {
    const bench_graph& source_graph = graph_of();
    static std::unique_ptr<ecc::Graph> graphs[2];
    std::unique_ptr<ecc::Graph>& graph = graphs[graph_of == &search_ba ? 0 : 1];
    if (!graph) graph = std::make_unique<ecc::Graph>(build(source_graph.list));
    const int n = graph->vertex_num;
    const int sources[] = {0, n / 2, n - 1};
    const int source = sources[state.range(0)];
    std::vector<int> dist(static_cast<std::size_t>(n), ecc::not_reached);
    for (auto _ : state) {
        // Every reached entry is overwritten, so the vector needs no refill between runs.
        graph->BFS(source, dist);
        benchmark::DoNotOptimize(dist.data());
        benchmark::ClobberMemory();
    }
    std::int64_t reached = 0;
    for (const int d : dist) reached += d != ecc::not_reached ? 1 : 0;
    state.counters["reached"] = static_cast<double>(reached);
    state.counters["edges_per_s"] = benchmark::Counter(static_cast<double>(graph->edge_count()),
                                                       benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(source_graph.label() + " source=" + std::to_string(source));
}

void landmarks_and_refinement(benchmark::State& state, const bench_graph& (*graph_of)(), ecc::refine_mode mode) {
    const bench_graph& source_graph = graph_of();
    std::int64_t searches = 0;
    std::int64_t iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ecc::Graph graph = build(source_graph.list);
        graph.set_refine_mode(mode);
        state.ResumeTiming();
        graph.create_landmark(std::min(10, graph.vertex_num));
        graph.compute_ecc();
        benchmark::DoNotOptimize(graph.vertices.data());
        searches = graph.stats().searches;
        iterations = graph.stats().refinement_iterations;
    }
    state.counters["searches"] = static_cast<double>(searches);
    state.counters["iterations"] = static_cast<double>(iterations);
    state.SetLabel(source_graph.label() + (mode == ecc::refine_mode::plain ? " mode=plain" : " mode=batched"));
}

void register_all() {
    for (const auto& [name, graph_of] : {std::pair{"bfs/ba", &search_ba}, std::pair{"bfs/grid", &search_grid}})
        benchmark::RegisterBenchmark(name, bfs_from_fixed_source, graph_of)
            ->DenseRange(0, 2)
            ->Unit(benchmark::kMicrosecond);
    for (const auto& [name, graph_of] : {std::pair{"engine/ba", &engine_ba}, std::pair{"engine/grid", &engine_grid}})
        for (const auto mode : {ecc::refine_mode::batched, ecc::refine_mode::plain})
            benchmark::RegisterBenchmark((std::string(name) + (mode == ecc::refine_mode::plain ? "/plain" : "/batched")).c_str(),
                                         landmarks_and_refinement, graph_of, mode)
                ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    register_all();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

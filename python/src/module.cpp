// ecc._ecc: the library's graph and computation as seen from Python. The package's
// Python side (ecc/__init__.py) turns the user's objects into what this module takes
// and its results into what the user gets; this file only crosses the boundary.
//
// Every long step (reading a file, computing) runs through run_interruptible, so the
// interpreter's lock is released and Ctrl-C stops it. Exceptions become Python's:
// ecc::memory_error MemoryError, ecc::input_error ValueError, std::bad_alloc
// MemoryError (by pybind11), all with the library's one-line message (a refusal for
// the vertices of ids no pair names also saying that relabel=True does without them);
// whatever the user's progress callable raises ends the work and is raised as it was.
// A weighted graph's results are its distances: int64 when its weights are integers
// (decimals 0), float64 otherwise, the nearest doubles to the exact distances.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <ecc/distributed.h>
#include <ecc/ecc.h>

#include "edge_columns.h"
#include "interruptible.h"

namespace py = pybind11;

namespace ecc::python {

namespace {

// A graph the user holds; the computation reads it, never changes it.
struct graph_holder {
    ecc::input_graph graph;
    std::string name;  // the file read, for the chart's title; empty otherwise
    // A weighted graph the user keeps: its columns as given (first, second, weights), for
    // pickle, since the graph itself gives back no weights. None otherwise.
    py::object weighted_columns = py::none();
    // A weighted graph read from a file: its pairs as read (first, second as int32, the
    // weights in units of 10^-decimals as int64, decimals), for pickle. None otherwise.
    py::object weighted_read = py::none();
};

// The user's progress callable, called on the thread that reads or computes with the
// interpreter's lock taken for the call alone. The library reports after every search,
// thousands of times a second on a small world, so a report goes on only at a new stage
// or once progress_interval has passed since the last one.
class progress_relay {
public:
    static constexpr std::chrono::milliseconds progress_interval{200};

    explicit progress_relay(py::object callable) : callable_(std::move(callable)) {}

    // The callback for the library: empty without a callable. It holds this relay by
    // reference, and the relay outlives the work.
    ecc::progress_callback callback() {
        if (callable_.is_none()) return {};
        return [this](const ecc::progress& p) { relay(p); };
    }

private:
    void relay(const ecc::progress& p) {
        const auto now = std::chrono::steady_clock::now();
        if (told_ && p.what == last_stage_ && now - last_told_ < progress_interval) return;
        told_ = true;
        last_stage_ = p.what;
        last_told_ = now;
        py::gil_scoped_acquire locked;
        callable_(stage_name(p.what), p.done, p.total, p.group, p.groups, p.searches);
    }

    static const char* stage_name(ecc::progress::stage what) {
        switch (what) {
            case ecc::progress::stage::loading: return "loading";
            case ecc::progress::stage::landmarks: return "landmarks";
            // r and d alone tell the vertices decided, of all: settling, as far as a
            // listener of these names can tell.
            case ecc::progress::stage::extremes:
            case ecc::progress::stage::settling: break;
        }
        return "settling";
    }

    py::object callable_;
    bool told_ = false;
    ecc::progress::stage last_stage_ = ecc::progress::stage::loading;
    std::chrono::steady_clock::time_point last_told_;
};

ecc::method method_named(const std::string& name) {
    if (name == "auto") return ecc::method::automatic;
    if (name == "groups") return ecc::method::groups;
    if (name == "bounds") return ecc::method::bounds;
    throw py::value_error("method must be 'auto', 'groups' or 'bounds', not '" + name + "'");
}

// The vector's storage becomes the array's, without a copy.
template <typename T>
py::array_t<T> into_array(std::vector<T>&& values) {
    auto held = std::make_unique<std::vector<T>>(std::move(values));
    std::vector<T>* storage = held.get();
    py::capsule owner(storage, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    held.release();
    return py::array_t<T>(static_cast<py::ssize_t>(storage->size()), storage->data(), owner);
}

py::dict work_dict(const ecc::work_counts& work) {
    py::dict counts;
    counts["searches"] = work.searches;
    counts["landmark_searches"] = work.landmark_searches;
    counts["bound_searches"] = work.bound_searches;
    counts["measured_sources"] = work.measured_sources;
    counts["unreached_searches"] = work.unreached_searches;
    counts["refinement_iterations"] = work.refinement_iterations;
    return counts;
}

// A weighted result's distances as Python takes them: exact ints without decimals, the
// nearest floats otherwise.
py::object distance(std::int64_t value, int decimals) {
    if (decimals == 0) return py::int_(value);
    return py::float_(ecc::distance_value(value, decimals));
}

py::array distances(ecc::result& done) {
    if (done.decimals == 0) return into_array(std::move(done.distance_eccentricity));
    return into_array(done.eccentricity_values());
}

// vertex_ids: None when vertex i is id i, else the ids (labels) of the vertices computed.
py::dict result_dict(ecc::result&& done, bool named) {
    py::dict out;
    out["weighted"] = done.weighted;
    out["decimals"] = done.decimals;
    if (done.weighted) {
        out["radius"] = distance(done.distance_radius, done.decimals);
        out["diameter"] = distance(done.distance_diameter, done.decimals);
    } else {
        out["radius"] = done.radius;
        out["diameter"] = done.diameter;
    }
    out["vertex_count"] = done.vertex_count;
    out["edge_count"] = done.edge_count;
    out["work"] = work_dict(done.work);
    py::dict components;
    components["count"] = done.components.count;
    components["largest"] = done.components.largest;
    components["radius_within"] = done.components.radius_within;
    components["diameter_within"] = done.components.diameter_within;
    out["components"] = components;
    out["vertex_ids"] = named ? py::object(into_array(std::move(done.vertex_ids))) : py::object(py::none());
    if (done.weighted) {
        // The chart bins the exact distances: with decimals they are kept beside the floats.
        const std::int64_t radius = done.distance_radius;
        const std::int64_t diameter = done.distance_diameter;
        py::object units = done.decimals == 0 ? py::object(py::none()) : py::object(into_array(std::vector<std::int64_t>(done.distance_eccentricity)));
        out["eccentricity"] = distances(done);
        if (units.is_none()) units = out["eccentricity"];
        out["distance_units"] = py::make_tuple(units, radius, diameter);
    } else {
        out["eccentricity"] = into_array(std::move(done.eccentricity));
    }
    out["center"] = into_array(std::move(done.center));
    out["periphery"] = into_array(std::move(done.periphery));
    return out;
}

// The pairs and weights as read, made into the graph; the columns are kept for pickle.
graph_holder weighted_from_pairs(ecc::edge_pairs read, std::string name) {
    const auto count = static_cast<py::ssize_t>(read.pairs.size());
    py::array_t<std::int32_t> first(count);
    py::array_t<std::int32_t> second(count);
    std::int32_t* a = first.mutable_data();
    std::int32_t* b = second.mutable_data();
    for (std::size_t i = 0; i < read.pairs.size(); ++i) {
        a[i] = read.pairs[i].first;
        b[i] = read.pairs[i].second;
    }
    const py::tuple kept =
        py::make_tuple(first, second, into_array(std::vector<std::int64_t>(read.weights)), read.decimals);
    graph_holder held{[&read] {
                          py::gil_scoped_release unlocked;
                          return ecc::input_graph::from_edge_pairs(std::move(read));
                      }(),
                      std::move(name)};
    held.weighted_read = kept;
    return held;
}

graph_holder read_file(const std::string& path, const py::object& progress, bool relabel, bool weighted) {
    progress_relay relay(progress);
    const ecc::progress_callback told = relay.callback();
    ecc::read_options reading;
    reading.relabel = relabel;
    reading.weighted = weighted;
    const auto listening = [&told](std::stop_token stop) {
        return [stop, &told](const ecc::progress& p) {
            if (stop.stop_requested()) throw ecc::cancelled();
            if (told) told(p);
        };
    };
    if (weighted) {
        // As pairs first: a weighted graph gives back no weights, and pickle needs them.
        ecc::edge_pairs read = run_interruptible([&](std::stop_token stop) {
            ecc::read_options options = reading;
            options.on_progress = listening(stop);
            return ecc::edge_pairs::read(path, options);
        });
        return weighted_from_pairs(std::move(read), path);
    }
    return run_interruptible([&](std::stop_token stop) {
        ecc::read_options options = reading;
        options.on_progress = listening(stop);
        return graph_holder{ecc::input_graph::read(path, options), path};
    });
}

ecc::compute_options options_of(const std::string& method, unsigned threads, bool largest_component) {
    ecc::compute_options options;
    options.method = method_named(method);
    options.threads = threads;
    options.largest_component = largest_component;
    return options;
}

// consume: the graph is the caller's own temporary, given up so that with
// largest_component the whole graph is freed before the component is computed.
// extremes: r and d alone (the eccentricities left empty); center and periphery: their
// ids too, ascending.
py::dict compute_on(graph_holder& held, const std::string& method, unsigned threads, bool largest_component,
                    bool consume, const py::object& progress, bool extremes, bool center, bool periphery) {
    progress_relay relay(progress);
    const bool relabelled = held.graph.relabelled();
    ecc::compute_options options = options_of(method, threads, largest_component);
    options.on_progress = relay.callback();
    options.answer = extremes ? ecc::answer::extremes : ecc::answer::every_vertex;
    options.center = center;
    options.periphery = periphery;
    ecc::result done = run_interruptible([&](std::stop_token stop) {
        ecc::compute_options asked = options;
        asked.stop = stop;
        return consume ? ecc::compute(std::move(held.graph), asked) : ecc::compute(held.graph, asked);
    });
    return result_dict(std::move(done), (largest_component || relabelled) && !extremes);
}

// The eccentricities of the given vertices alone, in their order.
py::array compute_vertices(graph_holder& held, const py::array_t<std::int64_t, py::array::c_style>& vertices,
                                  const std::string& method, unsigned threads, bool largest_component,
                                  const py::object& progress) {
    progress_relay relay(progress);
    ecc::compute_options options = options_of(method, threads, largest_component);
    options.on_progress = relay.callback();
    const std::span<const std::int64_t> ids(vertices.data(), static_cast<std::size_t>(vertices.size()));
    ecc::result done = run_interruptible([&](std::stop_token stop) {
        ecc::compute_options asked = options;
        asked.stop = stop;
        return ecc::compute(held.graph, ids, asked);
    });
    if (done.weighted) return distances(done);
    return into_array(std::move(done.eccentricity));
}

// The component facts that result_dict gave as a dict, back as the chart reads them.
ecc::component_facts component_facts_of(const py::dict& components) {
    ecc::component_facts facts;
    facts.count = components["count"].cast<std::int64_t>();
    facts.largest = components["largest"].cast<std::int64_t>();
    facts.radius_within = components["radius_within"].cast<std::int64_t>();
    facts.diameter_within = components["diameter_within"].cast<std::int64_t>();
    return facts;
}

// The chart of a result that Python holds in pieces: what result_dict gave, with the
// eccentricities as computed (int32, in id order).
std::string chart(const py::array_t<int, py::array::c_style | py::array::forcecast>& eccentricity,
                  bool component_only, int radius, int diameter, std::int64_t vertex_count,
                  std::int64_t edge_count, const py::dict& components, const std::string& data_set,
                  std::int64_t whole_vertices, std::int64_t whole_edges) {
    ecc::result shown;
    shown.eccentricity.assign(eccentricity.data(), eccentricity.data() + eccentricity.size());
    shown.largest_component = component_only;
    shown.radius = radius;
    shown.diameter = diameter;
    shown.vertex_count = vertex_count;
    shown.edge_count = edge_count;
    shown.components = component_facts_of(components);
    return ecc::plot_svg(shown, {.data_set = data_set, .whole_vertices = whole_vertices, .whole_edges = whole_edges});
}

// The chart of a weighted result, from its exact distances (int64, in units of
// 10^-decimals, in id order) and what result_dict gave.
std::string distance_chart(const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>& distances,
                           int decimals, bool component_only, std::int64_t radius, std::int64_t diameter,
                           std::int64_t vertex_count, std::int64_t edge_count, const py::dict& components,
                           const std::string& data_set, std::int64_t whole_vertices, std::int64_t whole_edges) {
    ecc::result shown;
    shown.weighted = true;
    shown.decimals = decimals;
    shown.radius = -1;
    shown.distance_eccentricity.assign(distances.data(), distances.data() + distances.size());
    shown.largest_component = component_only;
    shown.distance_radius = radius;
    shown.distance_diameter = diameter;
    shown.vertex_count = vertex_count;
    shown.edge_count = edge_count;
    shown.components = component_facts_of(components);
    return ecc::plot_svg(shown, {.data_set = data_set, .whole_vertices = whole_vertices, .whole_edges = whole_edges});
}

// A graph as pickle keeps it: its vertex count, its pairs as two int32 columns, the
// name of the file it came from, and a relabelled graph's labels (else None). Unpickled,
// it is the same graph: a relabelled one is made again of its pairs in labels, and a
// self-pair for each label no pair joins, which names it and joins nothing. A weighted
// graph keeps its columns as given instead, after the same four.
py::tuple graph_state(const graph_holder& held) {
    if (!held.weighted_read.is_none()) {
        const py::tuple read = held.weighted_read;
        return py::make_tuple(held.graph.vertex_count(), read[0], read[1], held.name, py::none(), read[2], read[3]);
    }
    if (!held.weighted_columns.is_none()) {
        const py::tuple columns = held.weighted_columns;
        return py::make_tuple(held.graph.vertex_count(), columns[0], columns[1], held.name, py::none(), columns[2]);
    }
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::int64_t> labels;
    {
        // Unlocked: a computation on the graph in another thread holds it until it ends,
        // and its progress callable may want the lock meanwhile.
        py::gil_scoped_release unlocked;
        pairs = held.graph.pairs();
        labels = held.graph.labels();
    }
    py::array_t<std::int32_t> first(static_cast<py::ssize_t>(pairs.size()));
    py::array_t<std::int32_t> second(static_cast<py::ssize_t>(pairs.size()));
    std::int32_t* a = first.mutable_data();
    std::int32_t* b = second.mutable_data();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        a[i] = pairs[i].first;
        b[i] = pairs[i].second;
    }
    const py::object kept_labels = held.graph.relabelled() ? py::object(into_array(std::move(labels))) : py::object(py::none());
    return py::make_tuple(held.graph.vertex_count(), first, second, held.name, kept_labels);
}

ecc::input_graph relabelled_from_state(const py::array_t<std::int32_t>& first, const py::array_t<std::int32_t>& second,
                                       const py::array_t<std::int64_t>& labels) {
    const auto label = labels.unchecked<1>();
    const auto u = first.unchecked<1>();
    const auto v = second.unchecked<1>();
    if (u.shape(0) != v.shape(0)) throw py::value_error("not the state of a pickled ecc.Graph");
    std::vector<std::int64_t> from, to;
    std::vector<bool> joined(static_cast<std::size_t>(label.shape(0)), false);
    const auto label_of = [&](std::int32_t vertex) {
        if (vertex < 0 || vertex >= label.shape(0)) throw py::value_error("not the state of a pickled ecc.Graph");
        joined[static_cast<std::size_t>(vertex)] = true;
        return label(vertex);
    };
    for (py::ssize_t i = 0; i < u.shape(0); ++i) {
        from.push_back(label_of(u(i)));
        to.push_back(label_of(v(i)));
    }
    for (py::ssize_t w = 0; w < label.shape(0); ++w)
        if (!joined[static_cast<std::size_t>(w)]) {
            from.push_back(label(w));
            to.push_back(label(w));
        }
    return ecc::input_graph::from_labelled_ends(from, to);
}

graph_holder weighted_graph(const py::array& first, const py::array& second, const py::array& weights,
                            std::optional<std::int64_t> vertex_count, bool keep) {
    graph_holder held{graph_from_weighted_columns(first, second, weights, vertex_count), {}};
    // Copies: the caller's arrays may change after.
    if (keep)
        held.weighted_columns = py::make_tuple(first.attr("copy")(), second.attr("copy")(), weights.attr("copy")());
    return held;
}

graph_holder graph_from_state(const py::tuple& state) {
    if (state.size() == 7) {
        const auto first = state[1].cast<py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>>();
        const auto second = state[2].cast<py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>>();
        const auto weights = state[5].cast<py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>>();
        if (first.ndim() != 1 || second.ndim() != 1 || weights.ndim() != 1 || first.size() != second.size())
            throw py::value_error("not the state of a pickled ecc.Graph");
        ecc::edge_pairs read;
        for (py::ssize_t i = 0; i < first.size(); ++i) read.pairs.emplace_back(first.data()[i], second.data()[i]);
        read.weights.assign(weights.data(), weights.data() + weights.size());
        read.vertex_count = state[0].cast<std::int64_t>();
        read.weighted = true;
        read.decimals = state[6].cast<int>();
        return weighted_from_pairs(std::move(read), state[3].cast<std::string>());
    }
    if (state.size() == 6) {
        graph_holder held = weighted_graph(state[1].cast<py::array>(), state[2].cast<py::array>(),
                                           state[5].cast<py::array>(), state[0].cast<std::int64_t>(), true);
        held.name = state[3].cast<std::string>();
        return held;
    }
    if (state.size() != 4 && state.size() != 5) throw py::value_error("not the state of a pickled ecc.Graph");
    if (state.size() == 5 && !state[4].is_none())
        return graph_holder{relabelled_from_state(state[1].cast<py::array_t<std::int32_t>>(),
                                                  state[2].cast<py::array_t<std::int32_t>>(),
                                                  state[4].cast<py::array_t<std::int64_t>>()),
                            state[3].cast<std::string>()};
    return graph_holder{graph_from_columns(state[1].cast<py::array>(), state[2].cast<py::array>(),
                                           state[0].cast<std::int64_t>()),
                        state[3].cast<std::string>()};
}

void translate_library_errors(std::exception_ptr failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const ecc::memory_error& e) {
        PyErr_SetString(PyExc_MemoryError, e.with_relabel_hint("relabel=True").c_str());
    } catch (const ecc::input_error& e) {
        PyErr_SetString(PyExc_ValueError, e.what());
    } catch (const ecc::cancelled& e) {
        PyErr_SetString(PyExc_KeyboardInterrupt, e.what());
    }
}

}  // namespace

}  // namespace ecc::python

PYBIND11_MODULE(_ecc, m) {
    using namespace ecc::python;
    m.doc() = "The compiled core of the ecc package; use the functions of ecc itself.";
    m.attr("version") = ECC_VERSION;
    py::register_exception_translator(&translate_library_errors);

    py::class_<graph_holder>(m, "Graph", R"doc(
A graph ready to compute on, held outside Python's objects.

Vertices are 0 .. vertex_count - 1, a vertex for every id up to the largest one named;
with relabel=True, the ids named alone, any of 0 .. 2**63 - 1, and results keyed by them.
Made by ecc.read_edge_list(path) or ecc.Graph.from_edges(edges, n); give it to
ecc.eccentricity or ecc.compute as often as needed: it is read, never changed.
It pickles (for multiprocessing), as its vertex count and pairs (a weighted one with
its weights).
)doc")
        .def(py::init([] { return graph_holder{}; }),
             "An empty graph, without vertices. A graph of edges comes from ecc.Graph.from_edges(edges, n)\n"
             "or ecc.read_edge_list(path).")
        .def(py::pickle(&graph_state, &graph_from_state))
        .def_property_readonly(
            "vertex_count", [](const graph_holder& g) { return g.graph.vertex_count(); },
            "Number of vertices: the largest id plus 1, or the n given; relabelled, the ids named.")
        .def_property_readonly(
            "edge_count", [](const graph_holder& g) { return g.graph.edge_count(); },
            "Pairs joining two different vertices, repeats included.")
        .def_property_readonly(
            "relabelled", [](const graph_holder& g) { return g.graph.relabelled(); },
            "Whether the ids are labels (relabel=True): only those named are vertices.")
        .def_property_readonly(
            "weighted", [](const graph_holder& g) { return g.graph.weighted(); },
            "Whether the edges have weights: results are then distances, not hops.")
        .def_property_readonly(
            "decimals", [](const graph_holder& g) { return g.graph.decimals(); },
            "A weighted graph's k: its distances are exact in units of 10**-k (0: integer weights).")
        .def("__repr__", [](const graph_holder& g) {
            return "<ecc.Graph with " + std::to_string(g.graph.vertex_count()) + " vertices and " +
                   std::to_string(g.graph.edge_count()) + (g.graph.weighted() ? " weighted edges>" : " edges>");
        });

    m.def(
        "graph_from_columns",
        [](const py::array& first, const py::array& second, std::optional<std::int64_t> vertex_count, bool relabel) {
            return graph_holder{graph_from_columns(first, second, vertex_count, relabel), {}};
        },
        py::arg("first"), py::arg("second"), py::arg("vertex_count"), py::arg("relabel") = false,
        "A Graph from two one-dimensional integer arrays of ends of equal length.");
    m.def("graph_from_weighted_columns", &weighted_graph, py::arg("first"), py::arg("second"), py::arg("weights"),
          py::arg("vertex_count"), py::arg("keep"),
          "A weighted Graph from two columns of ends and one of int64 or float64 weights; keep: the\n"
          "columns are copied into it, so that it pickles.");
    m.def("read_edge_list", &read_file, py::arg("path"), py::arg("progress") = py::none(), py::arg("relabel") = false,
          py::arg("weighted") = false,
          "A Graph from an edge-list file, read by the ecc program's own parser (weighted: \"u v w\"\n"
          "lines); progress (None or a callable) is told (stage, done, total, group, groups,\n"
          "searches) a few times a second.");
    m.def("compute", &compute_on, py::arg("graph"), py::arg("method"), py::arg("threads"),
          py::arg("largest_component"), py::arg("consume"), py::arg("progress") = py::none(),
          py::arg("extremes") = false, py::arg("center") = false, py::arg("periphery") = false,
          "Computes every eccentricity of graph, or r and d alone (extremes), with the center's and the\n"
          "periphery's ids when asked; a dict of the results. progress as for read_edge_list.");
    m.def("compute_vertices", &compute_vertices, py::arg("graph"), py::arg("vertices"), py::arg("method"),
          py::arg("threads"), py::arg("largest_component"), py::arg("progress") = py::none(),
          "The eccentricities of the given vertices (an int64 array of ids) alone, in their order.");
    m.def("plot_svg", &chart, py::arg("eccentricity"), py::arg("component_only"), py::arg("radius"), py::arg("diameter"),
          py::arg("vertex_count"), py::arg("edge_count"), py::arg("components"), py::arg("data_set"),
          py::arg("whole_vertices"), py::arg("whole_edges"),
          "The ecc program's --plot chart of a computed result, as SVG text.");
    m.def("plot_distance_svg", &distance_chart, py::arg("distances"), py::arg("decimals"), py::arg("component_only"),
          py::arg("radius"), py::arg("diameter"), py::arg("vertex_count"), py::arg("edge_count"), py::arg("components"),
          py::arg("data_set"), py::arg("whole_vertices"), py::arg("whole_edges"),
          "The ecc program's --plot chart of a weighted result, from its exact distances, as SVG text.");
    m.def(
        "graph_name", [](const graph_holder& g) { return g.name; }, py::arg("graph"),
        "The file a Graph was read from, or an empty string.");
    m.def("available_cores", &ecc::available_cores, "The cores this process may run on.");
}

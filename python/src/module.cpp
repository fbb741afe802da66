// ecc._ecc: the library's graph and computation as seen from Python. The package's
// Python side (ecc/__init__.py) turns the user's objects into what this module takes
// and its results into what the user gets; this file only crosses the boundary.
//
// Every long step (reading a file, computing) runs through run_interruptible, so the
// interpreter's lock is released and Ctrl-C stops it. Exceptions become Python's:
// ecc::memory_error MemoryError, ecc::input_error ValueError, std::bad_alloc
// MemoryError (by pybind11), all with the library's one-line message.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <ecc/ecc.h>

#include "edge_columns.h"
#include "interruptible.h"

namespace py = pybind11;

namespace ecc::python {

namespace {

// A graph the user holds; the computation reads it, never changes it.
struct graph_holder {
    ecc::input_graph graph;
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

py::dict result_dict(ecc::result&& done, bool component_only) {
    py::dict out;
    out["radius"] = done.radius;
    out["diameter"] = done.diameter;
    out["vertex_count"] = done.vertex_count;
    out["edge_count"] = done.edge_count;
    out["work"] = work_dict(done.work);
    out["vertex_ids"] = component_only ? py::object(into_array(std::move(done.vertex_ids))) : py::object(py::none());
    out["eccentricity"] = into_array(std::move(done.eccentricity));
    out["center"] = into_array(std::move(done.center));
    out["periphery"] = into_array(std::move(done.periphery));
    return out;
}

graph_holder read_file(const std::string& path) {
    return run_interruptible([&path](std::stop_token stop) {
        const ecc::progress_callback stop_when_asked = [stop](const ecc::progress&) {
            if (stop.stop_requested()) throw ecc::cancelled();
        };
        return graph_holder{ecc::input_graph::read(path, stop_when_asked)};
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
                    bool consume, bool extremes, bool center, bool periphery) {
    ecc::compute_options options = options_of(method, threads, largest_component);
    options.answer = extremes ? ecc::answer::extremes : ecc::answer::every_vertex;
    options.center = center;
    options.periphery = periphery;
    ecc::result done = run_interruptible([&](std::stop_token stop) {
        ecc::compute_options asked = options;
        asked.stop = stop;
        return consume ? ecc::compute(std::move(held.graph), asked) : ecc::compute(held.graph, asked);
    });
    return result_dict(std::move(done), largest_component && !extremes);
}

// The eccentricities of the given vertices alone, in their order.
py::array_t<int> compute_vertices(graph_holder& held, const py::array_t<std::int64_t, py::array::c_style>& vertices,
                                  const std::string& method, unsigned threads, bool largest_component) {
    const ecc::compute_options options = options_of(method, threads, largest_component);
    const std::span<const std::int64_t> ids(vertices.data(), static_cast<std::size_t>(vertices.size()));
    ecc::result done = run_interruptible([&](std::stop_token stop) {
        ecc::compute_options asked = options;
        asked.stop = stop;
        return ecc::compute(held.graph, ids, asked);
    });
    return into_array(std::move(done.eccentricity));
}

void translate_library_errors(std::exception_ptr failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const ecc::memory_error& e) {
        PyErr_SetString(PyExc_MemoryError, e.what());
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

Vertices are 0 .. vertex_count - 1, a vertex for every id up to the largest one named.
Made by ecc.read_edge_list(path) or ecc.Graph.from_edges(edges, n); give it to
ecc.eccentricity or ecc.compute as often as needed: it is read, never changed.
)doc")
        .def_property_readonly(
            "vertex_count", [](const graph_holder& g) { return g.graph.vertex_count(); },
            "Number of vertices: the largest id plus 1, or the n given.")
        .def_property_readonly(
            "edge_count", [](const graph_holder& g) { return g.graph.edge_count(); },
            "Pairs joining two different vertices, repeats included.")
        .def("__repr__", [](const graph_holder& g) {
            return "<ecc.Graph with " + std::to_string(g.graph.vertex_count()) + " vertices and " +
                   std::to_string(g.graph.edge_count()) + " edges>";
        });

    m.def(
        "graph_from_columns",
        [](const py::array& first, const py::array& second, std::optional<std::int64_t> vertex_count) {
            return graph_holder{graph_from_columns(first, second, vertex_count)};
        },
        py::arg("first"), py::arg("second"), py::arg("vertex_count"),
        "A Graph from two one-dimensional integer arrays of ends of equal length.");
    m.def("read_edge_list", &read_file, py::arg("path"),
          "A Graph from an edge-list file, read by the ecc program's own parser.");
    m.def("compute", &compute_on, py::arg("graph"), py::arg("method"), py::arg("threads"),
          py::arg("largest_component"), py::arg("consume"), py::arg("extremes") = false, py::arg("center") = false,
          py::arg("periphery") = false,
          "Computes every eccentricity of graph, or r and d alone (extremes); a dict of the results.");
    m.def("compute_vertices", &compute_vertices, py::arg("graph"), py::arg("vertices"), py::arg("method"),
          py::arg("threads"), py::arg("largest_component"),
          "The eccentricities of the given vertices (an int64 array of ids) alone, in their order.");
    m.def("available_cores", &ecc::available_cores, "The cores this process may run on.");
}

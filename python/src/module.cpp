// ecc._ecc: the library's graph and computation as seen from Python. The package's
// Python side (ecc/__init__.py) turns the user's objects into what this module takes
// and its results into what the user gets; this file only crosses the boundary.
//
// Every long step (reading a file, computing) runs through run_interruptible, so the
// interpreter's lock is released and Ctrl-C stops it. Exceptions become Python's:
// ecc::memory_error MemoryError, ecc::input_error ValueError, std::bad_alloc
// MemoryError (by pybind11), all with the library's one-line message (a refusal for
// the vertices of ids no pair names also saying that relabel=True does without them).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <memory>
#include <optional>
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

// vertex_ids: None when vertex i is id i, else the ids (labels) of the vertices computed.
py::dict result_dict(ecc::result&& done, bool named) {
    py::dict out;
    out["radius"] = done.radius;
    out["diameter"] = done.diameter;
    out["vertex_count"] = done.vertex_count;
    out["edge_count"] = done.edge_count;
    out["work"] = work_dict(done.work);
    out["vertex_ids"] = named ? py::object(into_array(std::move(done.vertex_ids))) : py::object(py::none());
    out["eccentricity"] = into_array(std::move(done.eccentricity));
    return out;
}

graph_holder read_file(const std::string& path, bool relabel) {
    return run_interruptible([&path, relabel](std::stop_token stop) {
        ecc::read_options reading;
        reading.relabel = relabel;
        reading.on_progress = [stop](const ecc::progress&) {
            if (stop.stop_requested()) throw ecc::cancelled();
        };
        return graph_holder{ecc::input_graph::read(path, reading)};
    });
}

// consume: the graph is the caller's own temporary, given up so that with
// largest_component the whole graph is freed before the component is computed.
py::dict compute_on(graph_holder& held, const std::string& method, unsigned threads, bool largest_component,
                    bool consume) {
    const bool held_relabelled = held.graph.relabelled();
    ecc::compute_options options;
    options.method = method_named(method);
    options.threads = threads;
    options.largest_component = largest_component;
    ecc::result done = run_interruptible([&](std::stop_token stop) {
        ecc::compute_options asked = options;
        asked.stop = stop;
        return consume ? ecc::compute(std::move(held.graph), asked) : ecc::compute(held.graph, asked);
    });
    return result_dict(std::move(done), largest_component || held_relabelled);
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
)doc")
        .def_property_readonly(
            "vertex_count", [](const graph_holder& g) { return g.graph.vertex_count(); },
            "Number of vertices: the largest id plus 1, or the n given; relabelled, the ids named.")
        .def_property_readonly(
            "edge_count", [](const graph_holder& g) { return g.graph.edge_count(); },
            "Pairs joining two different vertices, repeats included.")
        .def_property_readonly(
            "relabelled", [](const graph_holder& g) { return g.graph.relabelled(); },
            "Whether the ids are labels (relabel=True): only those named are vertices.")
        .def("__repr__", [](const graph_holder& g) {
            return "<ecc.Graph with " + std::to_string(g.graph.vertex_count()) + " vertices and " +
                   std::to_string(g.graph.edge_count()) + " edges>";
        });

    m.def(
        "graph_from_columns",
        [](const py::array& first, const py::array& second, std::optional<std::int64_t> vertex_count, bool relabel) {
            return graph_holder{graph_from_columns(first, second, vertex_count, relabel)};
        },
        py::arg("first"), py::arg("second"), py::arg("vertex_count"), py::arg("relabel") = false,
        "A Graph from two one-dimensional integer arrays of ends of equal length.");
    m.def("read_edge_list", &read_file, py::arg("path"), py::arg("relabel") = false,
          "A Graph from an edge-list file, read by the ecc program's own parser.");
    m.def("compute", &compute_on, py::arg("graph"), py::arg("method"), py::arg("threads"),
          py::arg("largest_component"), py::arg("consume"),
          "Computes every eccentricity of graph; a dict of the results.");
    m.def("available_cores", &ecc::available_cores, "The cores this process may run on.");
}

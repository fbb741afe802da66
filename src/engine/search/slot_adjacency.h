// A second layout of a sparse graph's neighbours for the plain search: four slots a
// vertex, its distinct neighbours in ascending order, the slots it does not fill naming
// the vertex itself (already reached when its slots are read, so never taken). A vertex
// of more distinct neighbours keeps three in its slots and the rest in an overflow list,
// named by a negative fourth slot.
//
// Why: on road networks and meshes most vertices have two to four neighbours, and the
// offsets' search paid two hard-to-foresee branches a vertex, the loop's length and the
// test of each neighbour. A fixed four-slot step has no loop length to foresee, and where
// the tests cannot be foreseen either (minnesota, the Bay Area), taking each neighbour by
// arithmetic rather than by branch searched minnesota in 6-9 ns a vertex against 12-15 and
// the Bay Area renumbered in 10-16 against 19-22. Where they can be (a grid in row order,
// a path), the branching step is the faster one, so the layout measures, once, how often a
// branch predictor would miss, and picks the step by it. Either step visits the same
// vertices in the same order as the offsets' search: the results never depend on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "input/csr.h"

namespace ecc {

class slot_adjacency {
public:
    static constexpr std::size_t slots = 4;

    // Empty unless the layout pays: every vertex but a sixty-fourth at most has four
    // distinct neighbours or fewer, and its memory fits beside room_kept bytes, kept for
    // the rest of the run so that the copy never costs a run its memory. offsets and
    // adjacency are the offsets' layout (ascending, repeats allowed).
    static slot_adjacency build(const std::size_t* offsets, const int* adjacency, std::size_t vertex_count,
                                std::uint64_t room_kept = 0);

    bool empty() const { return slot_.empty(); }
    bool branch_free() const { return branch_free_; }
    // Chooses the step regardless of the measure, for the tests that compare both.
    void set_branch_free(bool on) { branch_free_ = on; }

    // A search from source: distances into dist (not_reached where not yet reached),
    // vertices in visiting order into queue, which holds one entry more than the graph
    // has vertices (the arithmetic step writes one place past the last vertex it takes).
    // Returns the vertices reached.
    std::size_t search(int source, int* dist, int* queue) const;
    // The adjacency entries of the offsets' layout (repeats included) over source's
    // component: what the offsets' search from source reads. The components are labelled
    // at the first call, by one search over the graph; safe to call from several threads.
    std::int64_t component_entries(int source, const std::size_t* offsets) const;

    // The share of neighbour tests a predictor of two-bit counters on the recent tests'
    // outcomes gets wrong, over the first tests of searches from vertex 0 and from each
    // vertex not yet reached after it. Uses dist and queue as search does and leaves dist
    // as it found it (all not_reached).
    double missed_share(int* dist, int* queue) const;
    // Takes the arithmetic step where that share is high.
    void choose_step(int* dist, int* queue);

private:
    void label_components(const std::size_t* offsets) const;
    template <bool arithmetic>
    std::size_t run(int source, int* dist, int* queue) const;

    neighbour_array slot_;  // slots entries a vertex, each written once: not cleared first
    std::vector<int> overflow_;  // for each vertex that overflows: its count past three, then those neighbours
    struct component_table {
        std::once_flag labelled;
        std::vector<int> component;  // a vertex's component, numbered in order of lowest id
        std::vector<std::int64_t> entries;
    };
    // Behind a pointer, so that the layout moves; labelled only for a graph a search does
    // not reach whole (a connected graph's searches read every entry).
    std::unique_ptr<component_table> components_ = std::make_unique<component_table>();
    bool branch_free_ = false;
};

}  // namespace ecc

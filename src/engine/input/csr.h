// The flat neighbour array of an undirected pair list: offset[v] .. offset[v + 1] holds
// v's neighbours in ascending order, one entry per joining pair on each side; a
// self-pair names its vertex but joins nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace ecc {

// Grows without zero-filling. The neighbour array is written whole by the fill, and
// clearing tens of megabytes first would cost about as much again; and an array not yet
// touched can still be marked for huge pages before its first page is taken.
template <typename T>
struct uninitialised_allocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = uninitialised_allocator<U>;
    };
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(place)) U;
        else
            ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using neighbour_array = std::vector<int, uninitialised_allocator<int>>;

struct csr_layout {
    std::vector<std::size_t> offset;  // vertex_count + 1 entries
    neighbour_array adjacency;
};

// Every id in pairs is below vertex_count.
csr_layout build_csr(std::span<const std::pair<int, int>> pairs, std::size_t vertex_count);

}  // namespace ecc

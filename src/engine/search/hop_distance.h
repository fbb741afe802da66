// The mark a hop distance takes for a vertex a search has not reached, shared by every
// search and by the graph's own arrays of distances.
#pragma once

namespace ecc {

inline constexpr int not_reached = -1;

}  // namespace ecc

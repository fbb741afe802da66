# The weighted engine: exact weights, the weighted neighbour array, the searches by
# distance and the bound-driven method on them. Built into the engine's archive beside
# the hop engine, whose thread pool and memory budget it uses.
target_sources(ecc_graph PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/weights.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weighted_csr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distance_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weighted_eccentricities.cpp
)

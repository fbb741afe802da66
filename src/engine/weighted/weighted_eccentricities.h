// The exact eccentricity by distance of the vertices of a weighted graph, by bounds that
// searches tighten (Dijkstra's, one source each), as the hop engine bounds hops: a search
// from s gives every vertex v it reaches
//     max(d(v, s), ecc(s) - d(v, s)) <= ecc(v) <= d(v, s) + ecc(s),
// which hold for any non-negative weights, and v is settled once the two meet.
//
// The first searches are the landmarks: the vertex of highest degree (the lowest id of
// those), then each next one the vertex farthest from the landmarks so far (unreached
// vertices being farthest of all, so a landmark may open another component). Their
// distances stay, to keep the sources of a round apart. Then rounds of a fixed number of
// sources, chosen from the bounds as they stand: the farthest vertices of the last round's
// rim searches, then three turns in order: the candidate of largest upper bound (the rim),
// of smallest lower bound (the centre), and the end of a climb from the candidate of
// largest lower bound toward the vertex that gave it that bound, along that vertex's
// shortest paths, for as long as it stays the farthest known of the vertices passed
// (a search there makes exact the upper bounds of the vertices behind it). Candidates
// whose landmark distances are so like a chosen source's that they would settle about
// what it does are passed over. A vertex with a single neighbour u at weight w is never
// searched from near the centre (u is, instead), and once ecc(u) > w its eccentricity is
// ecc(u) + w. A round's searches run in parallel, a search a thread, and its bounds are
// applied in source order, so the sources, the results and the work counts are the same
// on any number of threads.
//
// Each component is measured within itself; a vertex without neighbours is 0. Candidates
// are the vertices that the request still needs: every unsettled one; for r and d alone
// those whose bounds could still move the radius or the diameter (or, with the center or
// periphery asked, tie with them); or the chosen ones.
// Cost: the searches, each O(pairs + vertices log(longest distance)) on the radix heap,
// and a few passes over the candidates a round; memory a distance array per source of a
// round, per landmark and per kept search whose source gives candidates their lower
// bounds (32 at most, fewer where memory is short).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "weighted/weighted_csr.h"

namespace ecc {

struct weighted_request {
    enum class kind { every_vertex, extremes, chosen };
    kind what = kind::every_vertex;
    bool center = false;     // with extremes: every vertex whose eccentricity is the radius settled
    bool periphery = false;  // likewise the diameter
    std::vector<int> chosen;  // with chosen: the vertices wanted, repeats allowed
    unsigned threads = 1;
    // Sources searched together in a round: fixed, never the thread count, so that the
    // work done does not depend on it.
    int round_sources = 8;
    // Called on the calling thread after every landmark (with the landmarks searched and
    // wanted) and after every round (with the vertices no longer candidates, of all); may
    // throw to end the computation.
    std::function<void(bool landmarks, std::uint64_t settled, std::uint64_t total, std::int64_t searches)> on_round;
};

struct weighted_outcome {
    std::vector<std::int64_t> eccentricity;  // exact where settled[v]
    std::vector<char> settled;
    std::int64_t radius = 0;  // every_vertex and extremes; 0 without vertices
    std::int64_t diameter = 0;
    std::int64_t searches = 0;
    std::int64_t landmark_searches = 0;
    std::int64_t bound_searches = 0;
};

weighted_outcome weighted_eccentricities(const weighted_csr& g, const weighted_request& request);

}  // namespace ecc

// Bound-driven refinement (bound_refinement.h): which vertices a round searches from.
// One thread alternates the rim turn (the largest upper bound, the last search's
// farthest vertex first) and the centre turn (the smallest lower bound); a round of
// several takes each turn's best few, its shares by what each turn has lately narrowed,
// and keeps its sources apart.
#include "methods/bound_refinement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/refine_step.h"

namespace ecc {

bool bound_refinement::ranks_before(int a, int b, bool upper) const {
    return bound_ranks_before(graph_, a, b, upper);
}

int bound_refinement::choose_source() {
    // One source a round: the turns take turns in the shares that rounds of several
    // would give them.
    if (graph_.round_lanes() == 1 && turn_yield_[0].sources > 0 && turn_yield_[1].sources > 0) {
        credit_ += static_cast<double>(upper_share(virtual_round)) / virtual_round;
        upper_turn_ = credit_ >= 1;
        if (upper_turn_) credit_ -= 1;
    }
    if (upper_turn_ && far_ >= 0 && !searched_[static_cast<std::size_t>(far_)]) {
        upper_turn_ = false;
        return far_;
    }
    int best = -1;
    for (const int v : candidates_) {
        // A source chosen earlier in the same round is still unsettled.
        if (searched_[static_cast<std::size_t>(v)]) continue;
        if (best < 0 || ranks_before(v, best, upper_turn_)) best = v;
    }
    upper_turn_ = !upper_turn_;
    return best;
}

std::size_t bound_refinement::rim_sources_of_round(std::size_t wanted) {
    // Until both turns have shown what they yield, half the round each way; then each
    // turn's share of it carried over from round to round, as one thread's sources are,
    // so that a turn that yields little takes a source every few rounds rather than one
    // every round. The centre turn keeps one a round at least. With one source each way
    // in every round, 2 threads had spent half the 1,000,000-vertex cut grid's searches
    // on its rim: 1,246 searches, where 1 thread makes 891 (now 839).
    if (turn_yield_[0].sources < 1 || turn_yield_[1].sources < 1) return (wanted + 1) / 2;
    credit_ += static_cast<double>(wanted * upper_share(virtual_round)) / virtual_round;
    const auto rim = std::min(wanted - 1, static_cast<std::size_t>(credit_));
    credit_ = std::min(credit_ - static_cast<double>(rim), 1.0);
    return rim;
}

std::size_t bound_refinement::upper_share(std::size_t wanted) const {
    // Half the round each way until both turns have shown what they yield; then in
    // proportion to it, one source each way at least.
    const turn_yield& up = turn_yield_[0];
    const turn_yield& down = turn_yield_[1];
    if (up.sources < 1 || down.sources < 1) return (wanted + 1) / 2;
    const double a = up.gained / up.sources;
    const double b = down.gained / down.sources;
    if (a + b <= 0) return (wanted + 1) / 2;
    const auto share = static_cast<std::size_t>(std::llround(static_cast<double>(wanted) * a / (a + b)));
    return std::clamp<std::size_t>(share, 1, wanted - 1);
}

void bound_refinement::keep_round_clear_of(int source) {
    // Lane 0's search space is free between rounds.
    Graph::search_space& space = graph_.workspace(0);
    int* const dist = space.dist.data();
    int* const queue = space.queue.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = source;
    dist[source] = 0;
    while (head < tail && tail < spacing_ball_max) {
        const int v = queue[head++];
        if (dist[v] == round_spacing) break;
        for (const int u : graph_.neighbours(v)) {
            if (dist[u] != not_reached) continue;
            dist[u] = dist[v] + 1;
            queue[tail++] = u;
            if (tail == spacing_ball_max) break;
        }
    }
    for (std::size_t i = 0; i < tail; ++i) {
        near_round_[static_cast<std::size_t>(queue[i])] = round_mark_;
        dist[queue[i]] = not_reached;
    }
}

void bound_refinement::list_best_candidates(std::size_t listed) {
    // Each turn's order is strict (ties go by degree, then id), so the best of all the
    // candidates are the best of the best of each slice: the slices go to the threads and
    // the processes, and the lists come out the same whatever they are. Listed on one
    // thread, the cut grid's rounds on 8 threads spent 0.3 s of 3.7 s in it, and every
    // process of a distributed run listed all of them.
    const std::size_t total = candidates_.size();
    const std::size_t pieces = std::min(graph_.round_lanes(), std::max<std::size_t>(1, total / candidates_per_slice));
    const bool shared = graph_.distribution_ != nullptr && pieces > 1;
    piece_best_.resize(2 * pieces);
    auto list_piece = [&](std::size_t piece, unsigned) {
        const std::size_t begin = piece * total / pieces;
        const std::size_t end = (piece + 1) * total / pieces;
        for (int turn = 0; turn < 2; ++turn) {
            std::vector<int>& list = piece_best_[2 * piece + static_cast<std::size_t>(turn)];
            list.clear();
            const bool upper = turn == 0;
            auto worse = [&](int a, int b) { return ranks_before(a, b, upper); };  // heap top: the worst kept
            for (std::size_t c = begin; c < end; ++c) {
                const int v = candidates_[c];
                if (searched_[static_cast<std::size_t>(v)]) continue;
                if (list.size() < listed) {
                    list.push_back(v);
                    std::push_heap(list.begin(), list.end(), worse);
                } else if (ranks_before(v, list.front(), upper)) {
                    std::pop_heap(list.begin(), list.end(), worse);
                    list.back() = v;
                    std::push_heap(list.begin(), list.end(), worse);
                }
            }
        }
    };
    for (std::vector<int>& list : best_) list.clear();
    if (!shared) {
        graph_.for_each_in_lanes(pieces, list_piece);
        for (std::size_t piece = 0; piece < pieces; ++piece)
            for (std::size_t turn = 0; turn < 2; ++turn)
                best_[turn].insert(best_[turn].end(), piece_best_[2 * piece + turn].begin(),
                                   piece_best_[2 * piece + turn].end());
    } else {
        // Each process's lists, as (rim count, centre count, rim list, centre list) a slice.
        graph_.for_each_share(pieces, list_piece);
        listed_mine_.clear();
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            if (!graph_.holds_piece(piece)) continue;
            const std::vector<int>& rim = piece_best_[2 * piece];
            const std::vector<int>& centre = piece_best_[2 * piece + 1];
            listed_mine_.push_back(static_cast<int>(rim.size()));
            listed_mine_.push_back(static_cast<int>(centre.size()));
            listed_mine_.insert(listed_mine_.end(), rim.begin(), rim.end());
            listed_mine_.insert(listed_mine_.end(), centre.begin(), centre.end());
        }
        graph_.distribution_->gather_each(listed_mine_, std::numeric_limits<std::size_t>::max(), listed_all_);
        for (std::size_t at = 0; at < listed_all_.size();) {
            const auto rim = static_cast<std::size_t>(listed_all_[at]);
            const auto centre = static_cast<std::size_t>(listed_all_[at + 1]);
            const auto from = listed_all_.begin() + static_cast<std::ptrdiff_t>(at + 2);
            best_[0].insert(best_[0].end(), from, from + static_cast<std::ptrdiff_t>(rim));
            best_[1].insert(best_[1].end(), from + static_cast<std::ptrdiff_t>(rim),
                            from + static_cast<std::ptrdiff_t>(rim + centre));
            at += 2 + rim + centre;
        }
    }
    for (int turn = 0; turn < 2; ++turn) {
        std::vector<int>& list = best_[turn];
        const bool upper = turn == 0;
        std::sort(list.begin(), list.end(), [&](int a, int b) { return ranks_before(a, b, upper); });
        if (list.size() > listed) list.resize(listed);
    }
}

int bound_refinement::choose_first_of_round(std::size_t listed) {
    int first = -1;
    if (upper_turn_ && far_ >= 0 && !searched_[static_cast<std::size_t>(far_)]) {
        upper_turn_ = false;
        first = far_;
    } else {
        const std::vector<int>& list = best_[upper_turn_ ? 0 : 1];
        if (!list.empty()) first = list.front();
        upper_turn_ = !upper_turn_;
    }
    for (std::vector<int>& list : best_) {
        std::erase(list, first);
        if (list.size() > listed) list.resize(listed);
    }
    return first;
}

void bound_refinement::choose_more_sources(std::size_t wanted, std::size_t upper_wanted) {
    // The rest of a round in one pass over the candidates: the best few by each turn's
    // order, then taken turn about, those near a source already taken passed over while
    // others are left.
    if (near_round_.empty()) near_round_.assign(static_cast<std::size_t>(graph_.vertex_num), 0);
    ++round_mark_;
    keep_round_clear_of(round_[0]);
    const std::vector<int>* const best = best_;
    // The round's sources go to the two turns by what each has lately yielded: on a
    // lattice, once its rim is known, the rim's searches narrow nothing and the centre's
    // settle thousands (the 1,000,000-vertex cut grid), and alternating would spend
    // half the round on the rim.
    std::size_t taken[2] = {round_turn_[0] == 0 ? 1u : 0u, round_turn_[0] == 1 ? 1u : 0u};
    for (const bool spaced : {true, false}) {
        std::size_t next[2] = {0, 0};
        bool left[2] = {true, true};
        auto passed_over = [&](int v) {
            const auto i = static_cast<std::size_t>(v);
            return searched_[i] || (spaced && near_round_[i] == round_mark_);
        };
        while (round_.size() < wanted && (left[0] || left[1])) {
            // The turn furthest behind its share takes the next source, or the other
            // once it has none left.
            const std::size_t lower_wanted = wanted - upper_wanted;
            const bool upper_behind = taken[0] < upper_wanted &&
                                      (taken[1] >= lower_wanted || taken[0] * lower_wanted <= taken[1] * upper_wanted);
            const int turn = left[upper_behind ? 0 : 1] ? (upper_behind ? 0 : 1) : (upper_behind ? 1 : 0);
            std::size_t& at = next[turn];
            while (at < best[turn].size() && passed_over(best[turn][at])) ++at;
            if (at == best[turn].size()) {
                left[turn] = false;
                continue;
            }
            const int v = best[turn][at++];
            searched_[static_cast<std::size_t>(v)] = 1;
            round_.push_back(v);
            round_turn_.push_back(turn);
            ++taken[turn];
            if (spaced) keep_round_clear_of(v);
        }
    }
}

}  // namespace ecc

// The library over a group of processes (ecc/distributed.h), as another program uses it,
// with the processes played by threads of this one: each holds its own graph, built
// from the pairs that the group's first process hands the others, and every one must
// get what one process alone gets, which the naive oracle checks in turn. The group
// here also checks the collectives' contract: the same lengths at every process, and
// every call from the thread that called compute().
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <ecc/distributed.h>
#include <ecc/ecc.h>

#include "families.h"
#include "oracle.h"

namespace {

// What the members of one group leave for each other between two meetings.
struct thread_hub {
    explicit thread_hub(int members)
        : size(members), meet(members), data(static_cast<std::size_t>(members)), lengths(static_cast<std::size_t>(members)),
          values(static_cast<std::size_t>(members)) {}
    const int size;
    std::barrier<> meet;
    std::vector<const void*> data;
    std::vector<std::size_t> lengths;
    std::vector<std::int64_t> values;
};

class thread_member final : public ecc::process_group {
public:
    thread_member(thread_hub& hub, int rank) : hub_(hub), rank_(rank), caller_(std::this_thread::get_id()) {}

    int rank() const override { return rank_; }
    int size() const override { return hub_.size; }

    void max_each(std::span<int> values) override {
        fold(values, [](int a, int b) { return std::max(a, b); });
    }
    void max_each(std::span<std::uint16_t> values) override {
        fold(values, [](std::uint16_t a, std::uint16_t b) { return std::max(a, b); });
    }
    void sum_each(std::span<std::int64_t> values) override {
        fold(values, [](std::int64_t a, std::int64_t b) { return a + b; });
    }

    bool gather_each(std::span<const int> mine, std::size_t limit, std::vector<int>& all) override {
        leave(mine.data(), mine.size());
        std::size_t total = 0;
        for (const std::size_t length : hub_.lengths) total += length;
        const bool fits = total <= limit;
        if (fits) {
            all.clear();
            for (int p = 0; p < hub_.size; ++p) {
                const auto* theirs = static_cast<const int*>(hub_.data[static_cast<std::size_t>(p)]);
                all.insert(all.end(), theirs, theirs + hub_.lengths[static_cast<std::size_t>(p)]);
            }
        }
        hub_.meet.arrive_and_wait();
        return fits;
    }

    void broadcast(void* data, std::size_t bytes, int owner) override {
        leave(data, bytes);
        expect_the_same_lengths("broadcast");
        if (rank_ != owner && bytes > 0) std::memcpy(data, hub_.data[static_cast<std::size_t>(owner)], bytes);
        hub_.meet.arrive_and_wait();
    }

    bool same_everywhere(std::int64_t value) override {
        check_caller();
        hub_.values[static_cast<std::size_t>(rank_)] = value;
        hub_.meet.arrive_and_wait();
        const bool same = std::all_of(hub_.values.begin(), hub_.values.end(), [&](std::int64_t v) { return v == value; });
        hub_.meet.arrive_and_wait();
        return same;
    }

private:
    void check_caller() const {
        EXPECT_EQ(std::this_thread::get_id(), caller_) << "a collective called from another thread";
    }

    // Leaves this member's array for the others, once all of them have left theirs.
    void leave(const void* data, std::size_t length) {
        check_caller();
        hub_.data[static_cast<std::size_t>(rank_)] = data;
        hub_.lengths[static_cast<std::size_t>(rank_)] = length;
        hub_.meet.arrive_and_wait();
    }

    void expect_the_same_lengths(const char* what) const {
        for (const std::size_t length : hub_.lengths)
            EXPECT_EQ(length, hub_.lengths[0]) << what << " with lengths differing between processes";
    }

    // Element by element over every member, written back only once every member has read
    // every other's.
    template <typename T, typename Fold>
    void fold(std::span<T> values, Fold combine) {
        leave(values.data(), values.size());
        expect_the_same_lengths("a reduction");
        std::vector<T> folded(values.begin(), values.end());
        for (int p = 0; p < hub_.size; ++p) {
            if (p == rank_ || hub_.lengths[static_cast<std::size_t>(p)] != values.size()) continue;
            const T* theirs = static_cast<const T*>(hub_.data[static_cast<std::size_t>(p)]);
            for (std::size_t i = 0; i < folded.size(); ++i) folded[i] = combine(folded[i], theirs[i]);
        }
        hub_.meet.arrive_and_wait();
        std::copy(folded.begin(), folded.end(), values.begin());
    }

    thread_hub& hub_;
    const int rank_;
    const std::thread::id caller_;
};

// Runs each member's part on a thread of its own, with a member of one group; the
// first exception of any part is thrown again here, once every thread has ended.
void as_group(int members, const std::function<void(ecc::process_group&)>& part) {
    thread_hub hub(members);
    std::vector<std::exception_ptr> failed(static_cast<std::size_t>(members));
    std::vector<std::thread> threads;
    for (int rank = 0; rank < members; ++rank)
        threads.emplace_back([&, rank] {
            thread_member me(hub, rank);
            try {
                part(me);
            } catch (...) {
                failed[static_cast<std::size_t>(rank)] = std::current_exception();
            }
        });
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

// The pairs as the first process holds them, none at the others, which also hold
// something stale that the hand-over must replace.
ecc::edge_pairs held_at(const ecc::process_group& group, const ecc::edge_list& list) {
    ecc::edge_pairs held;
    if (group.rank() == 0) {
        held.pairs = list.edges;
        held.vertex_count = list.vertex_num;
    } else {
        held.pairs = {{0, group.rank()}};
        held.vertex_count = group.rank() + 1;
    }
    return held;
}

const char* method_label(ecc::method m) {
    switch (m) {
        case ecc::method::groups: return "groups";
        case ecc::method::bounds: return "bounds";
        case ecc::method::automatic: break;
    }
    return "auto";
}

struct group_case {
    std::string family;
    std::uint64_t seed = 0;
    ecc::method method = ecc::method::automatic;
    int processes = 2;
    unsigned threads = 1;  // each process's
    bool component = false;
};

void PrintTo(const group_case& c, std::ostream* os) {
    *os << c.family << " seed " << c.seed << ' ' << method_label(c.method) << ", " << c.processes << " processes of "
        << c.threads << " threads" << (c.component ? ", largest component" : "");
}

// Large seeds (multiples of 25), whose graphs are large enough for every kind of round
// to be shared, and a small one; processes that divide the rounds' pieces evenly and
// not.
std::vector<group_case> group_cases() {
    std::vector<group_case> cases;
    for (const char* family : {"small_world", "preferential_attachment", "cut_grid", "union",
                               "union_one_landmark_component", "sparse_random", "path"})
        for (const ecc::method m : {ecc::method::automatic, ecc::method::groups, ecc::method::bounds})
            cases.push_back({family, 25, m, 3, 1, false});
    cases.push_back({"small_world", 25, ecc::method::automatic, 1, 1, false});
    for (const auto& [family, seed] : std::vector<std::pair<std::string, std::uint64_t>>{
             {"small_world", 50}, {"union", 25}, {"union", 7}, {"isolated_vertices", 3}, {"one_vertex", 1}}) {
        cases.push_back({family, seed, ecc::method::automatic, 2, 2, false});
        cases.push_back({family, seed, ecc::method::automatic, 8, 1, true});
    }
    return cases;
}

class library_group : public ::testing::TestWithParam<group_case> {};

TEST_P(library_group, every_process_gets_the_results_of_one_alone) {
    const group_case& c = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(c.family).make(c.seed);
    ecc::compute_options options;
    options.method = c.method;
    options.threads = c.threads;
    options.largest_component = c.component;
    const ecc::result alone = ecc::compute(ecc::input_graph::from_pairs(list.edges), options);
    if (!c.component) {
        const std::vector<int> naive = ecc::testing::naive_eccentricities(list.vertex_num, list.edges);
        ASSERT_EQ(alone.eccentricity, naive);
    }

    std::vector<ecc::result> got(static_cast<std::size_t>(c.processes));
    as_group(c.processes, [&](ecc::process_group& group) {
        ecc::edge_pairs pairs = held_at(group, list);
        ecc::share(pairs, group);
        ecc::input_graph graph = ecc::input_graph::from_edge_pairs(std::move(pairs));
        ecc::compute_options shared = options;
        shared.group = &group;
        got[static_cast<std::size_t>(group.rank())] = ecc::compute(std::move(graph), shared);
    });
    for (int rank = 0; rank < c.processes; ++rank) {
        const ecc::result& r = got[static_cast<std::size_t>(rank)];
        ASSERT_EQ(r.eccentricity, alone.eccentricity) << "process " << rank;
        EXPECT_EQ(r.vertex_ids, alone.vertex_ids) << "process " << rank;
        EXPECT_EQ(r.radius, alone.radius) << "process " << rank;
        EXPECT_EQ(r.diameter, alone.diameter) << "process " << rank;
        EXPECT_EQ(r.vertex_count, alone.vertex_count) << "process " << rank;
        EXPECT_EQ(r.edge_count, alone.edge_count) << "process " << rank;
    }
}

// r and d alone, with the center and the periphery, and chosen vertices: at every
// process what one process alone gets.
TEST_P(library_group, every_process_gets_the_extremes_and_chosen_vertices_of_one_alone) {
    const group_case& c = GetParam();
    const ecc::edge_list list = ecc::testing::family_named(c.family).make(c.seed);
    ecc::compute_options options;
    options.method = c.method;
    options.threads = c.threads;
    options.largest_component = c.component;
    options.answer = ecc::answer::extremes;
    options.center = options.periphery = true;
    const ecc::input_graph whole = ecc::input_graph::from_pairs(list.edges);
    const ecc::result alone = ecc::compute(whole, options);
    const ecc::result every = ecc::compute(whole, [&] {
        ecc::compute_options o = options;
        o.answer = ecc::answer::every_vertex;
        return o;
    }());
    ASSERT_EQ(alone.radius, every.radius);
    ASSERT_EQ(alone.diameter, every.diameter);
    ASSERT_EQ(alone.center, every.center);
    ASSERT_EQ(alone.periphery, every.periphery);
    // Every vertex of the graph (or of its component), last first.
    std::vector<std::int64_t> chosen;
    for (std::size_t i = every.eccentricity.size(); i-- > 0;)
        chosen.push_back(every.vertex_ids.empty() ? static_cast<std::int64_t>(i) : every.vertex_ids[i]);
    std::vector<int> expected(every.eccentricity.rbegin(), every.eccentricity.rend());

    std::vector<ecc::result> got(static_cast<std::size_t>(c.processes));
    std::vector<ecc::result> listed(static_cast<std::size_t>(c.processes));
    as_group(c.processes, [&](ecc::process_group& group) {
        ecc::edge_pairs pairs = held_at(group, list);
        ecc::share(pairs, group);
        const ecc::input_graph graph = ecc::input_graph::from_edge_pairs(std::move(pairs));
        ecc::compute_options shared = options;
        shared.group = &group;
        got[static_cast<std::size_t>(group.rank())] = ecc::compute(graph, shared);
        listed[static_cast<std::size_t>(group.rank())] = ecc::compute(graph, chosen, shared);
    });
    for (int rank = 0; rank < c.processes; ++rank) {
        const ecc::result& r = got[static_cast<std::size_t>(rank)];
        EXPECT_EQ(r.radius, alone.radius) << "process " << rank;
        EXPECT_EQ(r.diameter, alone.diameter) << "process " << rank;
        EXPECT_EQ(r.center, alone.center) << "process " << rank;
        EXPECT_EQ(r.periphery, alone.periphery) << "process " << rank;
        EXPECT_EQ(r.vertex_count, alone.vertex_count) << "process " << rank;
        EXPECT_EQ(listed[static_cast<std::size_t>(rank)].eccentricity, expected) << "process " << rank;
    }
}

// The names say how many threads play the processes, which the ThreadSanitizer run picks.
INSTANTIATE_TEST_SUITE_P(families, library_group, ::testing::ValuesIn(group_cases()), [](const auto& info) {
    const group_case& c = info.param;
    return c.family + "_" + std::to_string(c.seed) + "_" + method_label(c.method) + "_over_" +
           std::to_string(c.processes) + "_threads_each_on_" + std::to_string(c.threads) +
           (c.component ? "_largest_component" : "");
});

// Renumbered in search order at every process alike, the graph's results come back in
// the caller's ids, and the largest component's tie goes to the smallest of them.
TEST(library_group_renumbered, the_largest_component_and_its_ids_over_2_threads) {
    constexpr int half = 50000;
    const ecc::edge_list list = ecc::testing::tied_components(half, 5);
    for (const bool component : {false, true}) {
        ecc::compute_options options;
        options.largest_component = component;
        const ecc::result alone = ecc::compute(ecc::input_graph::from_pairs(list.edges), options);
        std::vector<ecc::result> got(2);
        as_group(2, [&](ecc::process_group& group) {
            ecc::edge_pairs pairs = held_at(group, list);
            ecc::share(pairs, group);
            ecc::compute_options shared = options;
            shared.group = &group;
            got[static_cast<std::size_t>(group.rank())] =
                ecc::compute(ecc::input_graph::from_edge_pairs(std::move(pairs)), shared);
        });
        for (const ecc::result& r : got) {
            EXPECT_EQ(r.eccentricity, alone.eccentricity) << (component ? "component" : "whole graph");
            EXPECT_EQ(r.vertex_ids, alone.vertex_ids);
            EXPECT_EQ(r.radius, alone.radius);
        }
        if (component) {
            EXPECT_EQ(got[0].vertex_ids.front(), 0);
        }
    }
}

// ---- handing the pairs over ----

TEST(library_group_share, from_any_owner_with_the_counts_and_columns_over_3_threads) {
    const std::vector<std::pair<int, int>> pairs = {{0, 1}, {1, 2}, {2, 2}, {1, 0}, {4, 3}};
    for (const int owner : {0, 2}) {
        std::vector<ecc::edge_pairs> got(3);
        as_group(3, [&](ecc::process_group& group) {
            ecc::edge_pairs held;
            if (group.rank() == owner) {
                held.pairs = pairs;
                held.vertex_count = 7;
                held.columns = 4;
            } else {
                held.pairs.assign(static_cast<std::size_t>(group.rank()) * 3, {9, 9});
                held.vertex_count = 10;
            }
            ecc::share(held, group, owner);
            got[static_cast<std::size_t>(group.rank())] = std::move(held);
        });
        for (int rank = 0; rank < 3; ++rank) {
            const ecc::edge_pairs& p = got[static_cast<std::size_t>(rank)];
            EXPECT_EQ(p.pairs, pairs) << "owner " << owner << ", process " << rank;
            EXPECT_EQ(p.vertex_count, 7) << "owner " << owner << ", process " << rank;
            EXPECT_EQ(p.columns, 4) << "owner " << owner << ", process " << rank;
        }
    }
    // Nothing to hand over is handed over too.
    as_group(2, [](ecc::process_group& group) {
        ecc::edge_pairs held;
        if (group.rank() == 1) held.pairs = {{0, 1}};
        ecc::share(held, group);
        EXPECT_TRUE(held.pairs.empty());
        EXPECT_EQ(ecc::input_graph::from_edge_pairs(std::move(held)).vertex_count(), 0);
    });
}

// The pairs read apart give the graph that reading builds, columns included.
TEST(library_group_share, pairs_read_apart_build_what_read_builds) {
    const std::string path = ::testing::TempDir() + "ecc_library_group_columns.txt";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("# weighted\n0 1 5\n1 2 7\n2 5 1\n", f);
        std::fclose(f);
    }
    ecc::edge_pairs read = ecc::edge_pairs::read(path);
    EXPECT_EQ(read.pairs, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 5}}));
    EXPECT_EQ(read.vertex_count, 6);
    EXPECT_EQ(read.columns, 3);
    const ecc::input_graph built = ecc::input_graph::from_edge_pairs(std::move(read));
    const ecc::input_graph whole = ecc::input_graph::read(path);
    EXPECT_EQ(built.vertex_count(), whole.vertex_count());
    EXPECT_EQ(built.edge_count(), whole.edge_count());
    EXPECT_EQ(built.columns(), whole.columns());
    EXPECT_EQ(ecc::compute(built).eccentricity, ecc::compute(whole).eccentricity);
    std::remove(path.c_str());
}

// Read relabelled, the pairs carry their labels to every process, and every process's
// results name the vertices by them, as a relabelled read on one process does.
TEST(library_group_share, relabelled_pairs_carry_their_labels_over_3_threads) {
    const std::string path = ::testing::TempDir() + "ecc_library_group_labels.txt";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("9223372036854775807 3000000000\n3000000000 12\n12 12\n70 71\n", f);
        std::fclose(f);
    }
    ecc::read_options relabel;
    relabel.relabel = true;
    const ecc::result alone = ecc::compute(ecc::input_graph::read(path, relabel));
    std::vector<ecc::result> got(3);
    as_group(3, [&](ecc::process_group& group) {
        ecc::edge_pairs pairs;
        if (group.rank() == 0) pairs = ecc::edge_pairs::read(path, relabel);
        ecc::share(pairs, group);
        EXPECT_TRUE(pairs.relabelled);
        EXPECT_EQ(pairs.labels, (std::vector<std::int64_t>{12, 70, 71, 3000000000, 9223372036854775807}));
        ecc::compute_options shared;
        shared.group = &group;
        const ecc::input_graph graph = ecc::input_graph::from_edge_pairs(std::move(pairs));
        EXPECT_TRUE(graph.relabelled());
        got[static_cast<std::size_t>(group.rank())] = ecc::compute(graph, shared);
    });
    for (const ecc::result& r : got) {
        EXPECT_EQ(r.vertex_ids, alone.vertex_ids);
        EXPECT_EQ(r.eccentricity, alone.eccentricity);
    }
    std::remove(path.c_str());
    // Labels fewer than the vertices the pairs name are refused.
    ecc::edge_pairs held;
    held.pairs = {{0, 2}};
    held.vertex_count = 3;
    held.relabelled = true;
    held.labels = {5, 9};
    try {
        (void)ecc::input_graph::from_edge_pairs(std::move(held));
        ADD_FAILURE() << "accepted";
    } catch (const ecc::input_error& e) {
        EXPECT_EQ(std::string(e.what()), "the pairs name 3 vertices but carry 2 labels");
    }
}

// Read weighted, the pairs carry their weights and decimals to every process, and every
// process's distances are those of a weighted read on one process, whole or its largest
// component.
TEST(library_group_share, weighted_pairs_carry_their_weights_over_3_threads) {
    const std::string path = ::testing::TempDir() + "ecc_library_group_weights.txt";
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // A repeat (the lighter counts), a self-pair, and a component of two apart.
        std::fputs("0 1 0.5\n1 2 1.25\n2 0 9\n0 2 3\n3 3 7\n2 4 2\n6 7 0.1\n", f);
        std::fclose(f);
    }
    ecc::read_options weighted;
    weighted.weighted = true;
    for (const bool largest : {false, true}) {
        ecc::compute_options asked;
        asked.largest_component = largest;
        const ecc::result alone = ecc::compute(ecc::input_graph::read(path, weighted), asked);
        ASSERT_TRUE(alone.weighted);
        std::vector<ecc::result> got(3);
        as_group(3, [&](ecc::process_group& group) {
            ecc::edge_pairs pairs;
            if (group.rank() == 0) pairs = ecc::edge_pairs::read(path, weighted);
            else pairs.weights = {99};  // stale, replaced
            ecc::share(pairs, group);
            EXPECT_TRUE(pairs.weighted);
            EXPECT_EQ(pairs.decimals, 2);
            EXPECT_EQ(pairs.weights, (std::vector<std::int64_t>{50, 125, 900, 300, 700, 200, 10}));
            ecc::compute_options shared = asked;
            shared.group = &group;
            shared.threads = static_cast<unsigned>(group.rank()) + 1;
            const ecc::input_graph graph = ecc::input_graph::from_edge_pairs(std::move(pairs));
            EXPECT_TRUE(graph.weighted());
            got[static_cast<std::size_t>(group.rank())] = ecc::compute(graph, shared);
        });
        for (const ecc::result& r : got) {
            EXPECT_TRUE(r.weighted) << "largest " << largest;
            EXPECT_EQ(r.decimals, alone.decimals) << "largest " << largest;
            EXPECT_EQ(r.distance_eccentricity, alone.distance_eccentricity) << "largest " << largest;
            EXPECT_EQ(r.vertex_ids, alone.vertex_ids) << "largest " << largest;
            EXPECT_EQ(r.distance_radius, alone.distance_radius) << "largest " << largest;
            EXPECT_EQ(r.distance_diameter, alone.distance_diameter) << "largest " << largest;
        }
    }
    std::remove(path.c_str());
    // Weights that are not one a pair, or with labels, are refused.
    struct refused {
        std::vector<std::int64_t> weights;
        bool relabelled;
        std::string message;
    };
    const std::vector<refused> cases = {
        {{4}, false, "the arrays of ends and weights differ in length: 2 and 1"},
        {{4, 5}, true, "weights are not read with relabelling yet"},
    };
    for (const refused& c : cases) {
        ecc::edge_pairs held;
        held.pairs = {{0, 1}, {1, 2}};
        held.vertex_count = 3;
        held.weighted = true;
        held.weights = c.weights;
        held.relabelled = c.relabelled;
        if (c.relabelled) held.labels = {5, 9, 11};
        try {
            (void)ecc::input_graph::from_edge_pairs(std::move(held));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ecc::input_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Pairs put together by hand get from_pairs' checks.
TEST(library_group_share, pairs_by_hand_are_checked_as_from_pairs_checks_them) {
    struct refused {
        std::vector<std::pair<int, int>> pairs;
        std::int64_t vertex_count;
        std::string message;
    };
    const std::vector<refused> cases = {
        {{{0, 1}, {-1, 2}}, 3, "pair at index 1: vertex id -1 is out of range (0 to 2147483646)"},
        {{{0, 2147483647}}, 3, "pair at index 0: vertex id 2147483647 is out of range (0 to 2147483646)"},
        {{{0, 4}}, 4, "vertex_count 4 is not above the largest id, 4"},
    };
    for (const refused& c : cases) {
        ecc::edge_pairs held;
        held.pairs = c.pairs;
        held.vertex_count = c.vertex_count;
        try {
            (void)ecc::input_graph::from_edge_pairs(std::move(held));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const ecc::input_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// ---- faults ----

// Processes that hold different graphs would part ways at their first choice: every one
// of them is refused before the first step, and none waits for the others.
TEST(library_group_faults, different_graphs_are_refused_at_every_process_over_3_threads) {
    std::vector<std::string> messages(3);
    as_group(3, [&](ecc::process_group& group) {
        std::vector<std::pair<int, int>> pairs = {{0, 1}, {1, 2}, {2, 3}};
        if (group.rank() == 2) pairs.emplace_back(3, 0);
        ecc::compute_options options;
        options.group = &group;
        try {
            (void)ecc::compute(ecc::input_graph::from_pairs(pairs), options);
        } catch (const ecc::input_error& e) {
            messages[static_cast<std::size_t>(group.rank())] = e.what();
        }
    });
    for (const std::string& m : messages) EXPECT_EQ(m, "the processes of the group hold different graphs");
}

}  // namespace

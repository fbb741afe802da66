// The option table as the run receives it: what each command line sets, where the
// options end, and that --help covers every option. The messages of command lines that
// cannot run are checked end to end, in e2e_test.cpp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "options.h"

namespace ecc {
namespace {

options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "ecc");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

struct parsed_case {
    const char* name;
    std::vector<std::string> args;
    options wanted;
};

void PrintTo(const parsed_case& c, std::ostream* os) { *os << c.name; }

options with(void (*set)(options&)) {
    options o;
    set(o);
    return o;
}

class option_table : public ::testing::TestWithParam<parsed_case> {};

TEST_P(option_table, sets_what_the_command_line_says) {
    const parsed_case& c = GetParam();
    const options got = parse(c.args);
    EXPECT_EQ(got.what, c.wanted.what);
    EXPECT_EQ(got.name, c.wanted.name);
    EXPECT_EQ(got.input, c.wanted.input);
    EXPECT_EQ(got.output, c.wanted.output);
    EXPECT_EQ(got.plot, c.wanted.plot);
    EXPECT_EQ(got.largest_component, c.wanted.largest_component);
    EXPECT_EQ(got.method, c.wanted.method);
    EXPECT_EQ(got.threads, c.wanted.threads);
}

INSTANTIATE_TEST_SUITE_P(
    options, option_table,
    ::testing::Values(
        parsed_case{"name_alone", {"g.txt"}, with([](options& o) { o.name = "g.txt"; })},
        parsed_case{"every_option_long", {"--input", "in.txt", "--output", "o.tsv", "--plot", "p.svg", "--largest-component",
                                          "--method", "bounds", "--threads", "0"},
                    with([](options& o) {
                        o.input = "in.txt";
                        o.output = "o.tsv";
                        o.plot = "p.svg";
                        o.largest_component = true;
                        o.method = method::bounds;
                        o.threads = 0;
                    })},
        parsed_case{"short_forms", {"-i", "-", "-o", "-", "-t", "8", "g"}, with([](options& o) {
                        o.input = "-";
                        o.output = "-";
                        o.threads = 8;
                        o.name = "g";
                    })},
        parsed_case{"values_after_equals", {"--output=a=b.tsv", "--method=groups", "--threads=007", "g"}, with([](options& o) {
                        o.output = "a=b.tsv";
                        o.method = method::groups;
                        o.threads = 7;
                        o.name = "g";
                    })},
        parsed_case{"method_auto", {"--method", "auto", "g"}, with([](options& o) { o.name = "g"; })},
        parsed_case{"last_of_a_repeated_option_wins", {"-o", "a", "-o", "b", "g"}, with([](options& o) {
                        o.output = "b";
                        o.name = "g";
                    })},
        parsed_case{"value_that_looks_like_an_option", {"-o", "--help", "g"}, with([](options& o) {
                        o.output = "--help";
                        o.name = "g";
                    })},
        parsed_case{"unknown_option_is_the_name", {"-o", "x", "-x", "--plot", "p"}, with([](options& o) {
                        o.output = "x";
                        o.name = "-x";
                    })},
        parsed_case{"unknown_long_option_with_a_value_is_the_name", {"--colour=red"}, with([](options& o) { o.name = "--colour=red"; })},
        parsed_case{"after_the_name_ignored", {"g", "--threads", "x", "-o"}, with([](options& o) { o.name = "g"; })},
        parsed_case{"double_dash_ends_options", {"-t", "2", "--", "--plot"}, with([](options& o) {
                        o.threads = 2;
                        o.name = "--plot";
                    })},
        parsed_case{"input_needs_no_name", {"--input", "x.txt"}, with([](options& o) { o.input = "x.txt"; })},
        parsed_case{"help_ends_the_reading", {"-t", "2", "--help", "--threads", "x"}, with([](options& o) {
                        o.threads = 2;
                        o.what = options::action::help;
                    })},
        parsed_case{"version", {"--version", "g"}, with([](options& o) { o.what = options::action::version; })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(option_table, names_what_the_first_line_and_the_messages_show) {
    const options plain = parse({"sub/g.txt"});
    EXPECT_EQ(plain.input_path(), "data/sub/g.txt");
    EXPECT_EQ(plain.source_name(), "data/sub/g.txt");
    EXPECT_EQ(plain.data_set_name(), "sub/g.txt");
    const options file = parse({"-i", "../g.txt"});
    EXPECT_EQ(file.input_path(), "../g.txt");
    EXPECT_EQ(file.source_name(), "../g.txt");
    EXPECT_EQ(file.data_set_name(), "../g.txt");
    const options piped = parse({"-i", "-"});
    EXPECT_EQ(piped.input_path(), "-");
    EXPECT_EQ(piped.source_name(), "standard input");
    EXPECT_EQ(piped.data_set_name(), "standard input");
}

TEST(option_table, help_covers_every_option_the_six_lines_and_an_example_in_80_columns) {
    const std::string help = help_text();
    for (const char* option : {"--input PATH", "-i,", "--output FILE", "-o,", "--plot FILE", "--largest-component",
                               "--method NAME", "--threads N", "-t,", "--help", "--version", "--"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    for (const char* line : {"loading graph ...", "The number of vertices is N and the number of edges is M",
                             "loading graph time = SECONDS sec", "r = RADIUS, d = DIAMETER",
                             "The time to calculate the ecc is SECONDS sec", "Example:\n  ecc "})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(help.starts_with("usage: ecc [OPTIONS] NAME\n"));
}

TEST(option_table, every_core_is_at_least_one) { EXPECT_GE(available_cores(), 1u); }

}  // namespace
}  // namespace ecc

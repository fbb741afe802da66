// The option table as the run receives it: what each command line sets, where the
// options end, which arguments are refused as no option at all, the threads cap, and
// that --help covers every option. The other messages of command lines that cannot run
// are checked end to end, in e2e_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "options.h"

namespace ecc {
namespace {

// The command line is given without the program name, which is put in front here. The pointers in
// argv point into the strings of args, so they hold only while args lives. No null pointer follows
// the last argument, unlike the argv of main, so the reading has to stop by the count.
options parse(std::vector<std::string> args) {
    // This comes before any pointer is taken: the insertion moves the strings and would leave
    // earlier c_str() pointers dangling.
    args.insert(args.begin(), "ecc");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

struct parsed_case {
    // Becomes the last part of the gtest name, so it must be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    // The whole expected result, not just the fields the case is about: whatever the case leaves
    // alone must come out at its default.
    options wanted;
};

// gtest finds this by argument-dependent lookup when it prints a parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const parsed_case& c, std::ostream* os) { *os << c.name; }

// Starts from default options and lets the case change what it expects to differ. The parameter is
// a plain function pointer, so the lambdas passed in cannot capture anything.
options with(void (*set)(options&)) {
    options o;
    set(o);
    return o;
}

// The plain TESTs further down use the same suite name without this fixture. The two do not clash,
// since the cases of the table are registered under the prefix "options/".
class option_table : public ::testing::TestWithParam<parsed_case> {};

TEST_P(option_table, sets_what_the_command_line_says) {
    const parsed_case& c = GetParam();
    const options got = parse(c.args);
    // Compared field by field, so that a failure names the field and the rest are still checked. A
    // field added to options is not tested by the table until it gets a line here.
    EXPECT_EQ(got.what, c.wanted.what);
    EXPECT_EQ(got.name, c.wanted.name);
    EXPECT_EQ(got.input, c.wanted.input);
    EXPECT_EQ(got.output, c.wanted.output);
    EXPECT_EQ(got.plot, c.wanted.plot);
    EXPECT_EQ(got.largest_component, c.wanted.largest_component);
    EXPECT_EQ(got.method, c.wanted.method);
    EXPECT_EQ(got.threads, c.wanted.threads);
    EXPECT_EQ(got.time, c.wanted.time);
    EXPECT_EQ(got.relabel, c.wanted.relabel);
    EXPECT_EQ(got.weighted, c.wanted.weighted);
    EXPECT_EQ(got.extremes, c.wanted.extremes);
    EXPECT_EQ(got.center, c.wanted.center);
    EXPECT_EQ(got.periphery, c.wanted.periphery);
    EXPECT_EQ(got.vertices, c.wanted.vertices);
    // A case that lists no notes thereby also checks that nothing was said.
    EXPECT_EQ(got.notes, c.wanted.notes);
}

INSTANTIATE_TEST_SUITE_P(
    options, option_table,
    ::testing::Values(
        parsed_case{"name_alone", {"g.txt"}, with([](options& o) { o.name = "g.txt"; })},
        parsed_case{"every_option_long", {"--input", "in.txt", "--output", "o.tsv", "--plot", "p.svg", "--largest-component",
                                          "--method", "bounds", "--threads", "0", "--relabel"},
                    with([](options& o) {
                        o.input = "in.txt";
                        o.output = "o.tsv";
                        o.plot = "p.svg";
                        o.largest_component = true;
                        o.relabel = true;
                        o.method = method::bounds;
                        // Zero is an accepted thread count and is kept as 0.
                        o.threads = 0;
                    })},
        parsed_case{"extremes_center_and_periphery", {"g", "--extremes", "--center=c.txt", "--periphery", "p.txt"},
                    with([](options& o) {
                        o.name = "g";
                        o.extremes = true;
                        o.center = "c.txt";
                        o.periphery = "p.txt";
                    })},
        parsed_case{"vertices_for_the_output", {"--vertices", "v.txt", "-o", "o.tsv", "g"}, with([](options& o) {
                        o.vertices = "v.txt";
                        o.output = "o.tsv";
                        o.name = "g";
                    })},
        parsed_case{"short_forms", {"-i", "-", "-o", "-", "-t", "8", "g"}, with([](options& o) {
                        o.input = "-";
                        o.output = "-";
                        o.threads = 8;
                        o.name = "g";
                        // With both an input and a name, the input wins. The name is still stored,
                        // and the note says that it goes unread.
                        o.notes = {"--input - given, so the name 'g' is not read"};
                    })},
        parsed_case{"values_after_equals", {"--output=a=b.tsv", "--method=groups", "--threads=007", "g"}, with([](options& o) {
                        // Only the first '=' separates the option from its value; the second one
                        // belongs to the file name.
                        o.output = "a=b.tsv";
                        o.method = method::groups;
                        // Leading zeros are allowed and do not make the number octal or an error:
                        // "007" is 7.
                        o.threads = 7;
                        o.name = "g";
                    })},
        parsed_case{"method_auto", {"--method", "auto", "g"}, with([](options& o) { o.name = "g"; })},
        parsed_case{"weighted_short_and_long", {"-w", "g", "--weighted"}, with([](options& o) {
                        o.weighted = true;
                        o.name = "g";
                    })},
        parsed_case{"last_of_a_repeated_option_wins", {"-o", "a", "-o", "b", "g"}, with([](options& o) {
                        o.output = "b";
                        o.name = "g";
                        o.notes = {"--output given twice; writing b"};
                    })},
        parsed_case{"value_that_looks_like_an_option", {"-o", "--help", "g"}, with([](options& o) {
                        // An option that needs a value takes the next argument whatever it looks
                        // like, so --help is a file name here and the action stays at its default.
                        o.output = "--help";
                        o.name = "g";
                    })},
        parsed_case{"options_after_the_name_taken_other_arguments_ignored", {"g", "-o", "a.tsv", "extra", "-t", "3", "more"},
                    with([](options& o) {
                        // The first argument that is neither an option nor a value is the name.
                        // Reading goes on after it: -o and -t still count, while "extra" and
                        // "more" are gathered into a single note.
                        o.name = "g";
                        o.output = "a.tsv";
                        o.threads = 3;
                        o.notes = {"ignoring 'extra' and 'more' after the name"};
                    })},
        parsed_case{"short_options_with_attached_values", {"-t4", "-ofile", "-i-"}, with([](options& o) {
                        // The value may follow the short letter directly, so "-i-" gives the input
                        // "-". As an input is given, no name is needed.
                        o.threads = 4;
                        o.output = "file";
                        o.input = "-";
                    })},
        parsed_case{"dash_alone_is_a_name", {"-"}, with([](options& o) { o.name = "-"; })},
        parsed_case{"double_dash_ends_options", {"-t", "2", "--", "--plot"}, with([](options& o) {
                        // After "--" nothing is read as an option, so "--plot" becomes the name
                        // instead of an option lacking its value.
                        o.threads = 2;
                        o.name = "--plot";
                    })},
        parsed_case{"after_double_dash_the_first_is_the_name_the_rest_ignored", {"--", "-x", "-o", "--bogus"},
                    with([](options& o) {
                        // Only the first argument after "--" is the name. The unknown "--bogus" is
                        // merely ignored there, while ahead of "--" it would be refused.
                        o.name = "-x";
                        o.notes = {"ignoring '-o' and '--bogus' after the name"};
                    })},
        parsed_case{"double_dash_after_the_name", {"g", "--", "-t", "x"}, with([](options& o) {
                        // "--" works after the name too. Were "-t x" still read as an option, the
                        // line would be refused, as x is no whole number.
                        o.name = "g";
                        o.notes = {"ignoring '-t' and 'x' after the name"};
                    })},
        parsed_case{"time_wall", {"--time", "wall", "g"}, with([](options& o) {
                        o.time = options::timing::wall;
                        o.name = "g";
                    })},
        parsed_case{"time_cpu_after_wall", {"--time=wall", "g", "--time", "cpu"}, with([](options& o) {
                        // No time is set because cpu is the default, so this checks that the later
                        // value really replaced wall.
                        o.name = "g";
                        o.notes = {"--time given twice; using cpu"};
                    })},
        parsed_case{"time_processor", {"--time", "processor", "g"}, with([](options& o) { o.name = "g"; })},
        parsed_case{"plot_name_in_capitals", {"--plot", "P.SVG", "g"}, with([](options& o) {
                        // The ending is matched without regard to case, and the name is kept as
                        // typed.
                        o.plot = "P.SVG";
                        o.name = "g";
                    })},
        parsed_case{"help_after_the_name", {"g", "--help"}, with([](options& o) {
                        o.name = "g";
                        o.what = options::action::help;
                    })},
        parsed_case{"input_needs_no_name", {"--input", "x.txt"}, with([](options& o) { o.input = "x.txt"; })},
        parsed_case{"help_ends_the_reading", {"-t", "2", "--help", "--threads", "x"}, with([](options& o) {
                        // Reading stops at --help: the invalid "--threads x" behind it is never
                        // looked at, while the earlier -t 2 has already been stored.
                        o.threads = 2;
                        o.what = options::action::help;
                    })},
        parsed_case{"version", {"--version", "g"}, with([](options& o) { o.what = options::action::version; })},
        // what was ignored or overridden is said, once per kind, in a note each
        parsed_case{"a_repeat_of_the_same_value_overrides_nothing", {"-t", "2", "--threads=2", "-o", "a", "g", "-o", "a"},
                    with([](options& o) {
                        // Three options are repeated here by their long or short form, but with
                        // equal values, so nothing was overridden and no note is due.
                        o.threads = 2;
                        o.output = "a";
                        o.name = "g";
                    })},
        parsed_case{"repeats_of_several_options", {"-i", "a", "--method", "bounds", "-i", "b", "--plot", "-", "--plot", "p.svg",
                                                   "--method=groups", "-t1", "-t", "0", "--method", "auto"},
                    with([](options& o) {
                        // Long and short forms count together: "-t1" and "-t 0" make two. Two
                        // reads as "twice", the three methods as "3 times", and each note names
                        // the value that won. The method ends at auto, the default, so it is not
                        // set here. Notes need not follow first appearance: --method comes before
                        // --plot on the line but after it in the notes.
                        o.input = "b";
                        o.plot = "p.svg";
                        o.threads = 0;
                        o.notes = {"--input given twice; reading b", "--plot given twice; writing p.svg",
                                   "--method given 3 times; using auto", "--threads given twice; using 0"};
                    })},
        parsed_case{"input_with_a_name", {"g.txt", "--input", "other.txt"}, with([](options& o) {
                        o.name = "g.txt";
                        o.input = "other.txt";
                        o.notes = {"--input other.txt given, so the name 'g.txt' is not read"};
                    })},
        parsed_case{"input_with_a_name_and_more", {"-i", "-", "g", "h", "-o", "x", "-o", "y"}, with([](options& o) {
                        o.name = "g";
                        o.input = "-";
                        o.output = "y";
                        // The kinds of note come in a fixed order here: the overridden option,
                        // then the unread name, then the ignored arguments, although "h" stood
                        // before both -o options.
                        o.notes = {"--output given twice; writing y", "--input - given, so the name 'g' is not read",
                                   "ignoring 'h' after the name"};
                    })},
        parsed_case{"a_table_after_the_name", {"g", "out.tsv"}, with([](options& o) {
                        o.name = "g";
                        // The ending of a stray argument picks the option to suggest: .tsv leads
                        // to --output.
                        o.notes = {"ignoring 'out.tsv' after the name (did you mean --output out.tsv?)"};
                    })},
        parsed_case{"a_name_for_the_shell_after_the_name", {"g", "my ecc.tsv"}, with([](options& o) {
                        o.name = "g";
                        // The suggestion is meant to be pasted into a shell, so a name with a
                        // space is quoted in it.
                        o.notes = {"ignoring 'my ecc.tsv' after the name (did you mean --output 'my ecc.tsv'?)"};
                    })},
        parsed_case{"a_picture_after_the_name", {"g", "E.SVG"}, with([](options& o) {
                        o.name = "g";
                        // As with --plot itself, the ending counts in capitals too, and the
                        // suggestion keeps the spelling.
                        o.notes = {"ignoring 'E.SVG' after the name (did you mean --plot E.SVG?)"};
                    })},
        parsed_case{"a_number_after_the_name", {"g", "8"}, with([](options& o) {
                        o.name = "g";
                        // A stray whole number is taken for a forgotten thread count.
                        o.notes = {"ignoring '8' after the name (did you mean --threads 8?)"};
                    })},
        parsed_case{"no_suggestion_of_an_option_already_given", {"-o", "a.tsv", "g", "b.tsv"}, with([](options& o) {
                        o.name = "g";
                        o.output = "a.tsv";
                        // Since --output was already given, suggesting it again would be no help,
                        // so the note ends early.
                        o.notes = {"ignoring 'b.tsv' after the name"};
                    })},
        parsed_case{"no_suggestion_for_standard_output", {"g", "-"}, with([](options& o) {
                        o.name = "g";
                        o.notes = {"ignoring '-' after the name"};
                    })},
        parsed_case{"no_notes_for_help", {"g", "x", "-o", "a", "-o", "b", "--help"}, with([](options& o) {
                        o.name = "g";
                        // The ignored "x" and the two -o would each bring a note, but a run that
                        // only shows the help says none of it. The values are stored all the same.
                        o.output = "b";
                        o.what = options::action::help;
                    })}),
    [](const auto& info) { return std::string(info.param.name); });

struct refused_case {
    const char* name;
    std::vector<std::string> args;
    // The complete text of the error, compared exactly, so any rewording has to be made here as
    // well.
    const char* message;
};

void PrintTo(const refused_case& c, std::ostream* os) { *os << c.name; }

class refused_command_line : public ::testing::TestWithParam<refused_case> {};

TEST_P(refused_command_line, says_why) {
    const refused_case& c = GetParam();
    try {
        // Returning normally means the command line was accepted, which the next line reports. An
        // exception of another type is not caught here, and gtest then reports it as a failure.
        parse(c.args);
        ADD_FAILURE() << "accepted";
    } catch (const usage_error& e) {
        // what() becomes a std::string so that the texts are compared; two const char* would be
        // compared as addresses.
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// A suggestion needs a prefix or a near miss: "--t" begins two options and names both, "--tame" is
// one letter from --time, but "--pxat" is two letters from the short --plot and gets none. The
// quoted option stops before '=', as in "--colour=red". For threads, -1 is a number but negative,
// while -1.5 is no whole number, hence the different messages. An unknown option before --help is
// refused first.
INSTANTIATE_TEST_SUITE_P(
    options, refused_command_line,
    ::testing::Values(refused_case{"unknown_long_option", {"--out", "x.tsv", "g"}, "unknown option '--out' (did you mean --output?)"},
                      refused_case{"unknown_long_option_with_a_value", {"--colour=red", "g"}, "unknown option '--colour'"},
                      refused_case{"unknown_short_option", {"-x", "g"}, "unknown option '-x'"},
                      refused_case{"short_flag_with_letters_after_it", {"-hv", "g"}, "unknown option '-hv'"},
                      refused_case{"unknown_option_after_the_name", {"g", "--fast"}, "unknown option '--fast'"},
                      refused_case{"unknown_option_before_help", {"--fast", "--help"}, "unknown option '--fast'"},
                      // an option that begins a long one, or is a slip or two from one, names it
                      refused_case{"prefix_of_a_long_option", {"--largest", "g"},
                                   "unknown option '--largest' (did you mean --largest-component?)"},
                      refused_case{"prefix_of_two_long_options", {"--t", "2", "g"},
                                   "unknown option '--t' (did you mean --threads or --time?)"},
                      refused_case{"letter_left_out", {"--ouput=x", "g"}, "unknown option '--ouput' (did you mean --output?)"},
                      refused_case{"letter_added", {"g", "--plots", "p.svg"}, "unknown option '--plots' (did you mean --plot?)"},
                      refused_case{"letters_swapped", {"--mehtod", "auto", "g"}, "unknown option '--mehtod' (did you mean --method?)"},
                      refused_case{"two_slips", {"--thrads", "2", "g"}, "unknown option '--thrads' (did you mean --threads?)"},
                      refused_case{"capital_letter", {"--Input", "g"}, "unknown option '--Input' (did you mean --input?)"},
                      refused_case{"a_long_name_after_one_dash", {"-output", "x.tsv", "g"},
                                   "unknown option '-output' (did you mean --output?)"},
                      refused_case{"a_long_flag_after_one_dash_with_a_value", {"-help=x", "g"},
                                   "unknown option '-help' (did you mean --help?)"},
                      refused_case{"far_from_every_option", {"--input-file", "g"}, "unknown option '--input-file'"},
                      refused_case{"one_slip_in_a_short_word", {"--tame", "g"}, "unknown option '--tame' (did you mean --time?)"},
                      refused_case{"too_many_slips_for_a_short_word", {"--pxat", "g"}, "unknown option '--pxat'"},
                      refused_case{"threads_negative", {"-t", "-1", "g"}, "--threads must not be negative"},
                      refused_case{"threads_negative_attached", {"-t-12", "g"}, "--threads must not be negative"},
                      refused_case{"threads_a_dash_alone", {"--threads=-", "g"}, "--threads needs a whole number"},
                      refused_case{"threads_negative_fraction", {"-t", "-1.5", "g"}, "--threads needs a whole number"},
                      refused_case{"option_after_the_name_without_its_value", {"g", "-o"}, "--output needs a file name"},
                      refused_case{"time_unknown", {"--time", "user", "g"}, "unknown clock 'user' (cpu, wall)"},
                      refused_case{"time_without_its_value", {"g", "--time"}, "--time needs a clock (cpu, wall)"},
                      refused_case{"plot_not_svg", {"--plot", "x.png", "g"},
                                   "--plot x.png: the picture is SVG, so its name must end in .svg (\"-\": standard output)"},
                      refused_case{"plot_named_svg_only_in_its_directory", {"--plot", "svg", "g"},
                                   "--plot svg: the picture is SVG, so its name must end in .svg (\"-\": standard output)"}),
    [](const auto& info) { return std::string(info.param.name); });

// cap_threads does two things: it lowers the count in the options it is given and returns the note
// to show, which is empty when nothing changed.
TEST(option_table, threads_above_the_cores_are_capped_with_a_note) {
    options asked;
    asked.threads = 64;
    EXPECT_EQ(cap_threads(asked, 15), "--threads 64: this process may run on 15 cores; using 15");
    EXPECT_EQ(asked.threads, 15u);
    asked.threads = 2;
    // A single core is written "1 core", without the plural.
    EXPECT_EQ(cap_threads(asked, 1), "--threads 2: this process may run on 1 core; using 1");
    EXPECT_EQ(asked.threads, 1u);
    // The values that must pass untouched: 0, which is not replaced by the number of cores, one
    // below the limit, and one exactly at it.
    for (const unsigned kept : {0u, 1u, 15u}) {
        asked.threads = kept;
        EXPECT_EQ(cap_threads(asked, 15), "") << kept;
        EXPECT_EQ(asked.threads, kept);
    }
}

// The refusal of a result onto the input goes by the file, not the name: a hard link
// and the file behind standard input count (the links and other spellings are checked
// end to end).
class results_onto_the_input : public ::testing::Test {
protected:
    // Each test gets its own directory. If making it fails, the ASSERT leaves this function, gtest
    // skips the test body, and TearDown finds dir_ empty and removes nothing.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ecc-options-XXXXXX").string();
        // mkdtemp writes the real name over the six X in place, so it needs the string's own
        // writable buffer, and pattern holds the directory's path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        input_ = (dir_ / "g.txt").string();
        // The unnamed stream is closed at the end of the statement, so the file exists with its
        // content before it is linked.
        std::ofstream(input_) << "0 1\n";
        // The link ends in .svg so that it can also be given to --plot; otherwise the check of the
        // ending would refuse it before the files are compared.
        std::filesystem::create_hard_link(input_, dir_ / "h.svg");
        hard_link_ = (dir_ / "h.svg").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Turns the outcome into one string, either the message of the refusal or "accepted", so that
    // both can be checked with a plain EXPECT_EQ.
    std::string refusal(std::vector<std::string> args) {
        try {
            parse(std::move(args));
        } catch (const usage_error& e) {
            return e.what();
        }
        return "accepted";
    }

    std::filesystem::path dir_;
    std::string input_;
    // A second name for the file of input_: comparing the two paths as text shows no clash, only
    // the identity of the file does.
    std::string hard_link_;
};

TEST_F(results_onto_the_input, a_hard_link_of_the_input_is_refused) {
    EXPECT_EQ(refusal({"-i", input_, "-o", hard_link_}), "--output " + hard_link_ + " would replace the input file " + input_);
    EXPECT_EQ(refusal({"-i", input_, "--plot", hard_link_}), "--plot " + hard_link_ + " would replace the input file " + input_);
    // Here the input is another file, but the two results are the two names of one file, so they
    // would overwrite each other.
    EXPECT_EQ(refusal({"-i", "other.txt", "-o", input_, "--plot", hard_link_}), "--output and --plot name the same file");
    // Writing onto an existing file is fine in itself. The same output was part of the refusal
    // above, so that came from the clash alone.
    EXPECT_EQ(refusal({"-i", "other.txt", "-o", input_}), "accepted");
}

TEST_F(results_onto_the_input, the_file_behind_standard_input_is_refused) {
    // Descriptor 0 belongs to the whole test process, so a copy is kept to put it back for the
    // tests that follow.
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    const int file = ::open(input_.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    // From here standard input is the input file. The descriptor 0 made by dup2 stays open when
    // the original one is closed.
    ASSERT_EQ(::dup2(file, STDIN_FILENO), STDIN_FILENO);
    ::close(file);
    // Both parses have to run while standard input is redirected. Their results are only checked
    // after it is restored, so a failing check cannot leave it redirected.
    const std::string onto_it = refusal({"-i", "-", "-o", hard_link_});
    const std::string elsewhere = refusal({"-i", "-", "-o", (dir_ / "out.tsv").string()});
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    // The input was given as "-", so the message speaks of standard input instead of a path.
    EXPECT_EQ(onto_it, "--output " + hard_link_ + " would replace the file on standard input");
    EXPECT_EQ(elsewhere, "accepted");
}

TEST(option_table, names_what_the_first_line_and_the_messages_show) {
    // A bare name is looked up under data/, and the path and the source show that prefix; the data
    // set name stays as typed.
    const options plain = parse({"sub/g.txt"});
    EXPECT_EQ(plain.input_path(), "data/sub/g.txt");
    EXPECT_EQ(plain.source_name(), "data/sub/g.txt");
    EXPECT_EQ(plain.data_set_name(), "sub/g.txt");
    // A path given with -i is used as it stands, without data/, in all three places.
    const options file = parse({"-i", "../g.txt"});
    EXPECT_EQ(file.input_path(), "../g.txt");
    EXPECT_EQ(file.source_name(), "../g.txt");
    EXPECT_EQ(file.data_set_name(), "../g.txt");
    // The path remains "-", while the two names meant for people say "standard input".
    const options piped = parse({"-i", "-"});
    EXPECT_EQ(piped.input_path(), "-");
    EXPECT_EQ(piped.source_name(), "standard input");
    EXPECT_EQ(piped.data_set_name(), "standard input");
}

TEST(option_table, help_covers_every_option_the_six_lines_and_an_example_in_80_columns) {
    const std::string help = help_text();
    // The short forms are searched with their comma because "-o" alone would be found inside
    // "--output" and prove nothing; the same goes for -i and -t.
    for (const char* option : {"--input PATH", "-i,", "--output FILE", "-o,", "--plot FILE", "--largest-component",
                               "--method NAME", "--threads N", "-t,", "--time CLOCK", "--help", "--version", "--"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // These are the lines the run prints, with capital words in place of the figures. The last
    // entry also checks that a command follows the heading of the example, indented by two spaces.
    for (const char* line : {"loading graph ...", "The number of vertices is N and the number of edges is M",
                             "loading graph time = SECONDS sec", "r = RADIUS, d = DIAMETER",
                             "The time to calculate the ecc is SECONDS sec", "Example:\n  ecc "})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    std::istringstream lines(help);
    // getline drops the line break, so 80 counts only the text, and a line of exactly 80 passes.
    // The size is in bytes, so a character outside ASCII would count more than once.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_TRUE(help.starts_with("usage: ecc [OPTIONS] NAME\n"));
}

// The number depends on the machine and on what the process may use, so only the lower bound can
// be checked.
TEST(option_table, every_core_is_at_least_one) { EXPECT_GE(available_cores(), 1u); }

}  // namespace
}  // namespace ecc

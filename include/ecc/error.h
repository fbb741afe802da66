// The exceptions of the ecc library, shared by the engine and the public interface.
//
// Every message is finished and one line: what is wrong and where ("data/x.txt:3:
// expected a vertex id, found 'x'"), with no program-name prefix; the ecc program prints
// it after "ecc: " and picks the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace ecc {

// Anything a user can cause: a file that cannot be opened or read, text that is not an
// edge list, a negative id or one too large, arrays of ends of different lengths, a
// vertex count below an id.
class input_error : public std::runtime_error {
public:
    explicit input_error(const std::string& message) : std::runtime_error(message) {}
};

// The graph, or the working arrays of its computation, would not fit in the memory the
// process may still take: refused before any of it is taken.
class memory_error : public input_error {
public:
    explicit memory_error(const std::string& message) : input_error(message) {}
    // A refusal of a graph numbered from 0 whose largest id is far above the ids its
    // pairs can name; hint_at is where in message a way to count only those belongs.
    memory_error(const std::string& message, std::string::size_type hint_at)
        : input_error(message), hint_at_(hint_at <= message.size() ? hint_at : std::string::npos) {}

    // Whether relabelling (read_options::relabel) would make fewer vertices for certain.
    bool ids_unnamed() const { return hint_at_ != std::string::npos; }
    // what(), with "; HOW counts only the ids named" where it belongs when ids_unnamed():
    // the program passes "--relabel", the Python module "relabel=True".
    std::string with_relabel_hint(const std::string& how) const {
        std::string message = what();
        if (ids_unnamed()) message.insert(hint_at_, "; " + how + " counts only the ids named");
        return message;
    }

private:
    std::string::size_type hint_at_ = std::string::npos;
};

// A computation stopped because a stop was requested; what it took is given back.
class cancelled : public std::runtime_error {
public:
    cancelled() : std::runtime_error("the computation was cancelled") {}
};

}  // namespace ecc

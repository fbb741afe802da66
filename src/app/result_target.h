// Where --output or --plot goes: nowhere, standard output ("-"), or a file opened when the
// target is made, before any work, and put in place only once it is written whole. Shared
// by the one-process and the distributed program.
#pragma once

#include <unistd.h>

#include <optional>
#include <string>

#include "output_file.h"

namespace ecc {

class result_target {
public:
    explicit result_target(const std::string& given) : name_(given) {
        if (!given.empty() && given != "-") file_.emplace(given);
    }

    template <typename Write>
    void write(Write&& write_into) {
        if (name_.empty()) return;
        buffered_writer out(file_ ? file_->descriptor() : STDOUT_FILENO, file_ ? name_ : std::string());
        write_into(out);
        out.flush();
        if (file_) file_->commit();
    }

private:
    std::string name_;
    std::optional<output_file> file_;
};

}  // namespace ecc

#pragma once
// A small command-line parser for the modem tool: "--name value",
// "--name=value", bare flags and positional arguments.

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace verevav::tools {

// Bad words on the command line, or an input file that cannot be used: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    std::map<std::string, std::string> values;  // options that take a value
    std::set<std::string> flags;                // options without a value
    std::vector<std::string> positional;

    bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
    std::string value(const std::string& name, const std::string& fallback) const;
    // The value, which must be one of the choices.
    std::string choice(const std::string& name, const std::string& fallback,
                       const std::vector<std::string>& choices) const;
    double number(const std::string& name, double fallback) const;
    long long integer(const std::string& name, long long fallback) const;
};

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions);

}  // namespace verevav::tools

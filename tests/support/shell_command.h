#pragma once
// A shell command run as a user runs it from a terminal: what it wrote on
// each stream and how it ended.

#include <string>

namespace verevav {

struct Outcome {
    int exitCode;     // 128 + the signal's number when a signal ended it
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs commandLine (a whole pipeline if need be) in /bin/sh with input on its
// standard input.
Outcome runShell(const std::string& commandLine, const std::string& input = "");

}  // namespace verevav

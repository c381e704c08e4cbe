/*
 * Turns an argument list into a CommandLine of valued options, bare flags and positional words,
 * then reads typed values back out of it, and reports every rejection as a UsageError.
 * parseCommandLine must run first, because value, choice, number and integer only look up the map
 * it fills, and each of them returns its fallback when the option was never given. choice and the
 * numeric readers check the whole text, so a stray trailing character makes the value fail instead
 * of being cut off.
 */
#include "tools/cli_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace verevav::tools {

std::string CommandLine::value(const std::string& name, const std::string& fallback) const {
    const auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

// The fallback goes through the same check, so a fallback missing from choices also throws. For
// example, choices {"3", "4"} and the value "5" give "--spacing must be one of 3, 4, not '5'".
std::string CommandLine::choice(const std::string& name, const std::string& fallback,
                                const std::vector<std::string>& choices) const {
    const std::string chosen = value(name, fallback);
    for (const auto& c : choices)
        if (c == chosen) return chosen;
    std::string list;
    for (const auto& c : choices) list += (list.empty() ? "" : ", ") + c;
    throw UsageError(name + " must be one of " + list + ", not '" + chosen + "'");
}

double CommandLine::number(const std::string& name, double fallback) const {
    const auto it = values.find(name);
    if (it == values.end()) return fallback;
    const char* text = it->second.c_str();
    char* end = nullptr;
    // strtod sets ERANGE only on failure, so errno is cleared first; a value left over from
    // earlier would otherwise reject a good number.
    errno = 0;
    const double v = std::strtod(text, &end);
    // This rejects empty text (end == text), trailing characters as in "1.5x", overflow, and the
    // "inf" and "nan" that strtod accepts.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        throw UsageError(name + " needs a number, not '" + it->second + "'");
    return v;
}

long long CommandLine::integer(const std::string& name, long long fallback) const {
    const auto it = values.find(name);
    if (it == values.end()) return fallback;
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    // An integer needs no finiteness check: ERANGE alone catches text such as
    // "99999999999999999999".
    if (end == text || *end != '\0' || errno == ERANGE)
        throw UsageError(name + " needs a whole number, not '" + it->second + "'");
    return v;
}

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word that does not start with '-', a lone "-" (standard input) and "--" itself are all
        // kept as positional. "--" does not end option parsing, so later words are still read as
        // options.
        if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
            line.positional.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::string inlineValue;
        bool hasInlineValue = false;
        // Only words starting with "--" are split at '=': "-o=x" keeps the whole word as its name
        // and is then refused as unknown.
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInlineValue = true;
        }
        if (valueOptions.count(name)) {
            if (!hasInlineValue) {
                if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                // The next word is taken as it stands, even when it starts with '-', so "--squelch
                // -20" works.
                inlineValue = args[++i];
            }
            // When an option is repeated, the last value wins.
            line.values[name] = inlineValue;
        } else if (flagOptions.count(name) && !hasInlineValue) {
            line.flags.insert(name);
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return line;
}

}  // namespace verevav::tools

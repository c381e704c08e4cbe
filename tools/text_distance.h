#pragma once
// Character error rate of a decoded text against what was sent: the edit
// distance (insertions, deletions, substitutions) over the length sent.

#include <cstddef>
#include <string_view>

namespace verevav::tools {

std::size_t editDistance(std::string_view a, std::string_view b);
double characterErrorRate(std::string_view sent, std::string_view received);

}  // namespace verevav::tools

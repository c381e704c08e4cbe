#pragma once
// Placeholder until the artwork lands.
#include <string>
#include <string_view>
namespace verevav {
inline std::string resourcePath(std::string_view name) { return ":/buttons/" + std::string(name) + ".png"; }
}

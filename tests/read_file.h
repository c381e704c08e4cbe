#pragma once
// The whole content of a file, or nothing when it cannot be read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace verevav {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace verevav

// Writes the protocol fuzzer's seeds into a folder:
//   make_protocol_seeds fuzz/seeds/protocol
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/protocol_seeds.h"

// Exits with 2 on a wrong argument count, 1 on the first seed that cannot be written, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_protocol_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Succeeds if the folder already exists; this overload throws on failure.
    std::filesystem::create_directories(folder);
    for (const auto& seed : verevav::air::protocolSeeds()) {
        // trunc replaces an older seed of the same name, and binary keeps bytes such as \n and
        // \xE9 exactly as they are.
        std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
        file.write(seed.input.data(), static_cast<std::streamsize>(seed.input.size()));
        // This one check covers both a failed open and a failed write. Seeds already written stay
        // on disk.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}

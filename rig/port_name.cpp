#include "rig/port_name.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

namespace verevav {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWindowsDevicePrefix = "\\\\.\\";

// Every prefix, so that a name saved and loaded again stays the same.
std::string withoutWindowsPrefix(std::string name) {
    while (name.starts_with(kWindowsDevicePrefix)) name.erase(0, kWindowsDevicePrefix.size());
    return name;
}

// The folders of links that name a port the same way every time it is plugged in.
std::array<fs::path, 2> linkFolders(const fs::path& devRoot) {
    return {devRoot / "serial" / "by-id", devRoot / "serial" / "by-path"};
}

bool isPortLink(const fs::path& path, const fs::path& devRoot) {
    const auto folders = linkFolders(devRoot);
    return std::find(folders.begin(), folders.end(), path.parent_path()) != folders.end();
}

// The entries of a folder; none when it cannot be read.
std::optional<std::vector<fs::path>> entriesOf(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(it->path());
    if (error) return std::nullopt;
    return entries;
}

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

std::string storedPortName(const std::string& devicePath, const fs::path& devRoot) {
    std::string name = devicePath;
    std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });  // one line of the file
    name = withoutWindowsPrefix(name);
    if (name.size() <= kStoredPortNameCapacity) return name;

    const fs::path path(name);
    const bool link = isPortLink(path, devRoot);
    if (link && path.filename().string().size() <= kStoredPortNameCapacity) return path.filename().string();
    std::error_code error;
    const std::string resolved = fs::canonical(path, error).string();
    if (!error && !resolved.empty() && resolved.size() <= kStoredPortNameCapacity) return resolved;
    // Unplugged, so nothing to resolve: the start of the link name, by which
    // portDevicePath finds the link again once the device is back.
    if (link) return path.filename().string().substr(0, kStoredPortNameCapacity);
    return name.substr(0, kStoredPortNameCapacity);
}

std::string portDevicePath(const std::string& stored, const fs::path& devRoot) {
    const std::string name = withoutWindowsPrefix(stored);
    if (name.empty()) return "";
    if (name.front() == '/') return name;
    if (name.find('/') != std::string::npos) return (devRoot / name).string();

    if (present(devRoot / name)) return (devRoot / name).string();
    for (const fs::path& folder : linkFolders(devRoot))
        if (present(folder / name)) return (folder / name).string();
    // A link name cut to fit the setup file: the one link that begins with it.
    if (name.size() == kStoredPortNameCapacity) {
        std::vector<fs::path> found;
        for (const fs::path& folder : linkFolders(devRoot))
            for (const fs::path& link : entriesOf(folder).value_or(std::vector<fs::path>{}))
                if (link.filename().string().starts_with(name)) found.push_back(link);
        if (found.size() == 1) return found.front().string();
    }
    return (devRoot / name).string();
}

std::optional<std::vector<std::string>> listSerialPorts(const fs::path& devRoot) {
    const auto nodes = entriesOf(devRoot);
    if (!nodes) return std::nullopt;

    std::vector<fs::path> links = entriesOf(devRoot / "serial" / "by-id").value_or(std::vector<fs::path>{});
    std::sort(links.begin(), links.end());
    std::vector<std::string> ports;
    for (const fs::path& link : links) ports.push_back(link.string());

    // Device nodes ordered by kind, then by number, so ttyUSB2 comes before ttyUSB10.
    constexpr std::array<std::string_view, 5> kKinds = {"ttyUSB", "ttyACM", "rfcomm", "ttyAMA", "ttyS"};
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && text.size() <= 6 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::vector<std::tuple<std::size_t, unsigned long, std::string>> found;
    for (const fs::path& node : *nodes) {
        const std::string file = node.filename().string();
        for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
            if (!file.starts_with(kKinds[kind])) continue;
            const std::string number = file.substr(kKinds[kind].size());
            if (isNumber(number)) found.emplace_back(kind, std::stoul(number), node.string());
            break;
        }
    }
    std::sort(found.begin(), found.end());
    for (auto& node : found) ports.push_back(std::get<2>(node));
    return ports;
}

}  // namespace verevav

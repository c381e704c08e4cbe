#pragma once
// A new, empty folder that belongs to one test alone, removed with everything
// in it when the object goes. Its name is unique (mkdtemp), so tests that run
// side by side never share one.

#include <filesystem>
#include <string>

namespace verevav {

class TempFolder {
public:
    // A folder named prefix-XXXXXX in parent (the system's temporary folder
    // unless told otherwise).
    explicit TempFolder(const std::string& prefix, const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempFolder();
    // Moved, the folder changes owner; assigned, the old folder is removed first.
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    void remove() noexcept;

    std::filesystem::path path_;
};

}  // namespace verevav

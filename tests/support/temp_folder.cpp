/*
 * Creates a uniquely named folder with mkdtemp and deletes it, with everything in it, when the
 * object is destroyed or reassigned; a moved-from object holds an empty path, which remove()
 * skips.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>
#include <utility>

namespace verevav {

TempFolder::TempFolder(const std::string& prefix, const std::filesystem::path& parent) {
    // mkdtemp replaces the six X's in place, so it is given this string's own writable buffer.
    std::string name = (parent / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    path_ = name;
}

TempFolder::~TempFolder() { remove(); }

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempFolder::remove() noexcept {
    if (path_.empty()) return;
    std::error_code ignored;
    // Errors are ignored so that removal can stay noexcept.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace verevav

#pragma once
// The pictures and help pages are compiled into the shell's static library;
// a static library's resources must be registered once before use.

namespace verevav {

// Registers the compiled-in resources; a second call does no harm.
void loadResources();

}  // namespace verevav

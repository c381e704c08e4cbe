/*
 * Installs do-nothing handlers for ALSA's and JACK's messages, and sends standard error to
 * /dev/null for the life of a QuietStandardError, whose destructor puts the saved descriptor back.
 */
#include "app/sound/quiet_libraries.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace verevav {
namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void quietJack(const char*) {}

}  // namespace

void silenceSoundLibraries() {
    snd_lib_error_set_handler(quietAlsa);
    jack_set_error_function(quietJack);
    jack_set_info_function(quietJack);
}

QuietStandardError::QuietStandardError() {
    // Flushed first so text already buffered still reaches the terminal before the descriptor is
    // swapped.
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    // The copy is taken before dup2 overwrites descriptor 2; if it fails, standard error stays as
    // it was and the destructor does nothing.
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace verevav

/*
 * Runs a private PulseAudio daemon in a fresh /tmp folder and points this process's sound-server
 * variables at it. start() stops any earlier server, makes the folder, sets the variables and
 * launches the daemon through the shell with a unix socket module and one null sink per name. It
 * then reads the daemon's pid from the folder and polls pactl until the server answers. stop()
 * sends SIGTERM, waits for the process to end, deletes the folder and unsets the four variables.
 */
#include "tests/app/sound_server.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace verevav::testing {

namespace {

// Splits PATH at each colon and skips empty entries; for "/usr/bin::/bin" it checks
// /usr/bin/program, then /bin/program.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string rest = path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        rest.erase(0, colon + 1);
    }
    return false;
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    // Gives the exit code of a normal exit, and -1 when system() itself fails or the shell was
    // ended by a signal.
    return status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A zombie counts as gone: whoever adopted the daemon reaps it.
bool alive(int pid) {
    // The state letter sits two characters after the last ')', because the command name in
    // parentheses may itself contain spaces or parentheses; a missing file means the process is
    // gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

}  // namespace

bool SoundServer::installed() { return onPath("pulseaudio") && onPath("pactl"); }

bool SoundServer::start(const std::vector<std::string>& sinks) {
    stop();
    // mkdtemp overwrites the XXXXXX in place, so folder then holds the real path.
    char folder[] = "/tmp/verevav-sound-XXXXXX";
    if (!::mkdtemp(folder)) {
        error_ = "no temporary folder";
        return false;
    }
    folder_ = folder;
    ::setenv("PULSE_RUNTIME_PATH", folder_.c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + folder_ + "/native").c_str(), 1);
    std::string command = "pulseaudio --daemonize=yes -n --disable-shm=yes --exit-idle-time=-1"
                          " --log-target=file:" + folder_ + "/log"
                          " -L 'module-native-protocol-unix socket=" + folder_ + "/native auth-anonymous=1'";
    for (const std::string& sink : sinks)
        command += " -L 'module-null-sink sink_name=" + sink + " rate=8000 format=float32le channels=2'";
    // Output is discarded; when start() fails, the reason is in the log file inside the folder.
    command += " >/dev/null 2>&1";
    if (run(command) != 0) {
        error_ = "pulseaudio did not start; see " + folder_ + "/log";
        return false;
    }
    std::ifstream pidFile(folder_ + "/pid");
    // The daemon writes its pid file into the runtime folder named by PULSE_RUNTIME_PATH.
    pidFile >> pid_;
    // 50 tries at 200 ms each give about ten seconds.
    for (int i = 0; i < 50; ++i) {
        if (pactl("info") == 0) {
            // The first sink serves for both play and record, so whatever is played comes back as
            // input.
            if (!sinks.empty()) route(sinks.front());
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    error_ = "pulseaudio does not answer; see " + folder_ + "/log";
    stop();
    return false;
}

void SoundServer::route(const std::string& playSink, const std::string& recordSink) {
    ::setenv("PULSE_SINK", playSink.c_str(), 1);
    ::setenv("PULSE_SOURCE", ((recordSink.empty() ? playSink : recordSink) + ".monitor").c_str(), 1);
}

int SoundServer::pactl(const std::string& arguments) const {
    return run("pactl " + arguments + " >/dev/null 2>&1");
}

void SoundServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Waits at most 50 × 100 ms; alive() treats a zombie as already gone.
        for (int i = 0; i < 50 && alive(pid_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pid_ = 0;
    }
    // folder_ is non-empty only after a successful mkdtemp, so the variables are unset only when
    // this object had set them.
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
        for (const char* name : {"PULSE_RUNTIME_PATH", "PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE"}) ::unsetenv(name);
    }
}

}  // namespace verevav::testing

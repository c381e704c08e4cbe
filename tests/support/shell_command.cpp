#include "tests/support/shell_command.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/read_file.h"
#include "tests/support/temp_folder.h"

namespace verevav {

Outcome runShell(const std::string& commandLine, const std::string& input) {
    // The streams go through files of their own, apart from the command's own folders.
    const TempFolder streams("verevav-shell");
    std::ofstream(streams / "stdin", std::ios::binary) << input;
    // In a subshell, so that the redirections hold for a whole pipeline.
    const std::string command = "( " + commandLine + " ) <" + (streams / "stdin").string() + " >" +
                                (streams / "stdout").string() + " 2>" + (streams / "stderr").string();
    const int status = std::system(command.c_str());
    const int exitCode = status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exitCode, readFile(streams / "stdout"), readFile(streams / "stderr")};
}

}  // namespace verevav

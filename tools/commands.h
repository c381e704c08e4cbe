#pragma once
// The subcommands of verevav-modem. Each takes its arguments (after the
// subcommand's name) and returns the process exit code.

#include <string>
#include <vector>

namespace verevav::tools {

int runEncode(const std::vector<std::string>& args);
int runDecode(const std::vector<std::string>& args);
int runChannel(const std::vector<std::string>& args);
int runSimulate(const std::vector<std::string>& args);
int runPictureEncode(const std::vector<std::string>& args);
int runPictureDecode(const std::vector<std::string>& args);

}  // namespace verevav::tools

#pragma once
// What the desktop program carries out itself around the station core's
// actions: help pages, the About box, the heard log's window, the file
// chooser, the sound settings and the plot tool.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace verevav {

// The help page of a Help menu item (215, 226, 216, 224, 225), or "".
std::string helpPageName(int command);
// Copies the program's help pages into the working folder's Help/: a page
// that is missing, or is not the program's page size (left empty or cut short
// by a full disk), is written anew. Each goes in as a whole new file, so a
// write that fails leaves no cut page behind.
void installHelpPages(const std::filesystem::path& workingFolder);
// One page: true when the target holds a page of its size, or now holds all of it.
bool installHelpPage(const std::filesystem::path& target, std::string_view page);

// The file chooser of menu 203; nothing when cancelled. The station inserts
// the chosen file (insertFileToSend).
std::optional<std::filesystem::path> chooseFileToSend(QWidget* parent);

// Menu 201: the heard log in a read-only window; when there is none yet, a
// line that says when it begins.
void showHeardLog(QWidget* parent, const std::filesystem::path& heardLog);

void showAbout(QWidget* parent);
// Menu 212: the desktop's mixer; a message box says so when none is installed.
void openSoundSettings(QWidget* parent);
inline constexpr const char* kNoMixerCaption = "Audio devices";
// Menu 222: the plot tool, when the working folder holds it.
void launchPlotTool(const std::filesystem::path& workingFolder);

}  // namespace verevav

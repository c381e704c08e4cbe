#pragma once
// The commands that the desktop program carries out itself, around the
// station core: help pages, the About box, the heard log, the file to send,
// the sound settings and the plot tool.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "state/station_ports.h"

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

// Menu 202: "Heardlog_YYYY_MM_DD_hh_mm.txt" beside it; never replaces a file
// already there. True when renamed.
bool renameHeardLog(const std::filesystem::path& heardLog, const LocalTime& now);
inline constexpr const char* kHeardLogRenamedText = "Heardlog successfully renamed";
inline constexpr const char* kHeardLogRenamedCaption = "heardlog status";

// Menu 203: what to insert for a chosen file: "[name]" and at most the first
// 20000 bytes of it. Nothing when it cannot be read.
std::optional<std::string> fileToSendText(const std::filesystem::path& file);
// The file chooser of menu 203; nothing when cancelled.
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

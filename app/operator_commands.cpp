/*
 * Desktop helpers that keep no state. They map Help menu commands to bundled page names, copy the
 * bundled help pages into the working folder, and open the file chooser, the About box, the heard
 * log window, a mixer program or the plot tool.
 */
#include "app/operator_commands.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include "app/window/resource_names.h"
#include "app/window/text_window.h"
#include "state/regular_file.h"

namespace verevav {

std::string helpPageName(int command) {
    switch (command) {
        case 215: return std::string(kHelpPages[0]);
        case 226: return std::string(kHelpPages[1]);
        case 216: return std::string(kHelpPages[2]);
        case 224: return std::string(kHelpPages[3]);
        case 225: return std::string(kHelpPages[4]);
        default: return {};
    }
}

// A target whose size equals the page's size counts as installed, and its bytes are not read. A
// file_size error, such as a missing file, falls through to replaceFile, whose empty result means
// the write succeeded.
bool installHelpPage(const std::filesystem::path& target, std::string_view page) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(target, error);
    if (!error && size == page.size()) return true;
    return replaceFile(target, page).empty();
}

void installHelpPages(const std::filesystem::path& workingFolder) {
    std::error_code ignored;
    const std::filesystem::path help = workingFolder / "Help";
    // The error is ignored because a folder that already exists is fine, and a folder that cannot
    // be made shows up as page writes that fail.
    std::filesystem::create_directory(help, ignored);
    for (std::string_view page : kHelpPages) {
        QFile source(QString::fromStdString(helpPagePath(page)));
        // A page the resources cannot open is skipped. installHelpPage's result is not checked, so
        // a failed write leaves whatever page was there before, or none.
        if (!source.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = source.readAll();
        installHelpPage(help / page, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
}

std::optional<std::filesystem::path> chooseFileToSend(QWidget* parent) {
    QFileDialog dialog(parent, "Select SMALL text file to send");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Text Files (*.TXT *.txt)", "HTM Files (*.htm)", "All Files (*)"});
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Cancelling, or an empty selection, gives nullopt. ExistingFile mode lets the user pick one
    // existing file, and the first path in the selection is taken.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void showAbout(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, "VEREVAV v1.00",
                    "VEREVAV, a weak signal keyboard text mode\n"
                    "using Incremental Frequency shift Keying (IFK),\n"
                    "with some features found in DOREDIR.\n"
                    "This version 18 November 2017\n"
                    "\n\n\n\n\n\n",
                    QMessageBox::Ok, parent);
    // exec shows the box as a modal dialog and returns only when it is closed.
    box.exec();
}

void showHeardLog(QWidget* parent, const std::filesystem::path& heardLog) {
    auto* window = new TextWindow(parent);
    window->showLog(heardLog, QString("No station has been heard yet.\n\nThe heard log %1 begins with the first "
                                      "station heard, and again with the next one after File > Clear Heard "
                                      "station log.")
                                  .arg(QString::fromStdString(heardLog.string())));
    window->show();
}

void openSoundSettings(QWidget* parent) {
    constexpr const char* kMixers[] = {"pavucontrol", "pavucontrol-qt", "gnome-control-center"};
    // The programs are tried in the listed order. One that is not installed, or is found but fails
    // to start detached, passes on to the next, and the first to start ends the search.
    for (const char* program : kMixers) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty()) continue;
        QStringList arguments;
        if (QString(program) == "gnome-control-center") arguments << "sound";
        if (QProcess::startDetached(found, arguments)) return;
    }
    // Reached only when no listed program was found and started.
    QMessageBox::information(parent, kNoMixerCaption,
                             "No mixer program was found to start (pavucontrol, pavucontrol-qt or "
                             "gnome-control-center). Install one, for example the package pavucontrol, or set the "
                             "sound card's levels with your desktop's own sound settings.");
}

void launchPlotTool(const std::filesystem::path& workingFolder) {
    // Looks only in the working folder, first for the plain name and then for the .exe name. The
    // first that is an executable regular file is started, with its own folder as its working
    // directory. If that start fails, no other name is tried and no message is shown.
    for (const char* name : {"VOZirev", "VOZirev.exe"}) {
        const QFileInfo tool(QString::fromStdString((workingFolder / name).string()));
        if (!tool.isFile() || !tool.isExecutable()) continue;
        QProcess::startDetached(tool.absoluteFilePath(), {}, tool.absolutePath());
        return;
    }
}

}  // namespace verevav

#pragma once
// A read-only window for a text or a page: the help pages (simple HTML, with
// links between them), the heard log, and a file received from another
// station, which is only ever shown as text, never opened or run.

#include <QDialog>
#include <filesystem>

class QTextBrowser;

namespace verevav {

class TextWindow final : public QDialog {
public:
    explicit TextWindow(QWidget* parent);
    // A help page, with its links followed inside the window.
    void showPage(const std::filesystem::path& page);
    // A received file: its bytes shown as Windows-1252 text, with a button
    // that opens the folder it lies in.
    void showReceivedFile(const std::filesystem::path& file);
    // A log the station keeps, as text, from its newest lines back; when
    // there is none (yet), what absent says.
    void showLog(const std::filesystem::path& file, const QString& absent);

private:
    QTextBrowser* browser_;
    QWidget* folderButton_;
    std::filesystem::path folder_;
};

}  // namespace verevav

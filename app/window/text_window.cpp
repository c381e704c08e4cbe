/*
 * Shows help pages, received files and logs in a dialog that deletes itself on close. Files are
 * read through openRegularFile and pread, at most 1 MiB of each. Every show call sets the title
 * from the file name. Only showReceivedFile reveals the folder button, which opens the folder_ it
 * stored.
 */
#include "app/window/text_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/window/text_widgets.h"
#include "state/regular_file.h"

namespace verevav {

namespace {

constexpr off_t kShownBytes = 1 << 20;  // a received file or a log: at most 1 MiB of it

// At most kShownBytes of a file: its beginning, or its end. Nothing when it
// cannot be read; a FIFO or a device in the file's place is not waited for.
std::optional<std::string> readShown(const std::filesystem::path& file, bool end) {
    const FileDescriptor fd = openRegularFile(file, O_RDONLY);
    if (!fd.valid()) return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::nullopt;
    // With end set and a 3 MiB file, reading starts at 2 MiB, so the last 1 MiB is shown; in every
    // other case it starts at 0.
    const off_t from = end && info.st_size > kShownBytes ? info.st_size - kShownBytes : 0;
    std::string bytes(static_cast<std::size_t>(std::min(info.st_size - from, kShownBytes)), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        // The loop reads at explicit offsets until the size that fstat reported is filled. EINTR
        // retries, while an error or an early end of file stops the loop, and the string is then
        // cut to what arrived.
        const ssize_t n = ::pread(fd.get(), bytes.data() + got, bytes.size() - got, from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace

TextWindow::TextWindow(QWidget* parent) : QDialog(parent) {
    // Qt deletes the window when it closes, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    // Links are followed inside the browser, and none is handed to the desktop.
    browser_->setOpenExternalLinks(false);
    layout->addWidget(browser_);
    // A followed link names the page it led to.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        if (url.isLocalFile()) setWindowTitle(QFileInfo(url.toLocalFile()).fileName());
    });
    auto* folder = new QPushButton("Open the folder", this);
    connect(folder, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder_.string()))); });
    folderButton_ = folder;
    folderButton_->hide();
    layout->addWidget(folderButton_);
    resize(640, 520);
}

void TextWindow::showPage(const std::filesystem::path& page) {
    setWindowTitle(QString::fromStdString(page.filename().string()));
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

void TextWindow::showReceivedFile(const std::filesystem::path& file) {
    setWindowTitle(QString::fromStdString(file.filename().string()));
    // A file that cannot be read is shown as empty text.
    browser_->setPlainText(fromWindows1252(readShown(file, false).value_or(std::string())));
    folder_ = file.parent_path();
    folderButton_->show();
}

void TextWindow::showLog(const std::filesystem::path& file, const QString& absent) {
    setWindowTitle(QString::fromStdString(file.filename().string()));
    const std::optional<std::string> bytes = readShown(file, true);
    // An empty log counts as none and shows the absent text.
    browser_->setPlainText(bytes && !bytes->empty() ? fromWindows1252(*bytes) : absent);
    browser_->moveCursor(QTextCursor::End);  // the newest lines
}

}  // namespace verevav

#include "app/window/text_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/window/text_widgets.h"

namespace verevav {

namespace {

constexpr std::streamsize kShownBytes = 1 << 20;  // a received file or a log: at most 1 MiB of it

// At most kShownBytes of a file: its beginning, or its end. Nothing when it
// cannot be read.
std::optional<std::string> readShown(const std::filesystem::path& file, bool end) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    if (end) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(size > kShownBytes ? size - kShownBytes : 0);
    }
    std::string bytes(static_cast<std::size_t>(kShownBytes), '\0');
    in.read(bytes.data(), kShownBytes);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace

TextWindow::TextWindow(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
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
    browser_->setPlainText(fromWindows1252(readShown(file, false).value_or(std::string())));
    folder_ = file.parent_path();
    folderButton_->show();
}

void TextWindow::showLog(const std::filesystem::path& file, const QString& absent) {
    setWindowTitle(QString::fromStdString(file.filename().string()));
    const std::optional<std::string> bytes = readShown(file, true);
    browser_->setPlainText(bytes && !bytes->empty() ? fromWindows1252(*bytes) : absent);
    browser_->moveCursor(QTextCursor::End);  // the newest lines
}

}  // namespace verevav

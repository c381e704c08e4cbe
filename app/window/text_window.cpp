#include "app/window/text_window.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "app/window/text_widgets.h"

namespace verevav {

namespace {
constexpr std::streamsize kShownBytes = 1 << 20;  // a received file is small; show at most 1 MiB of it
}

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
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(kShownBytes), '\0');
    in.read(bytes.data(), kShownBytes);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    browser_->setPlainText(fromWindows1252(bytes));
    folder_ = file.parent_path();
    folderButton_->show();
}

}  // namespace verevav

// The compiled-in pictures and help pages: every name the window uses is
// there, at the size the layout expects, and the help pages link only to
// each other.
#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/operator_commands.h"
#include "app/window/resource_names.h"
#include "app/window/resources.h"
#include "tests/file_size_limit.h"
#include "tests/read_file.h"
#include "tests/support/temp_folder.h"

namespace verevav {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

class Resources : public ::testing::Test {
protected:
    void SetUp() override { loadResources(); }

    static void expectPicture(const std::string& path, int width, int height) {
        SCOPED_TRACE(path);
        const QPixmap picture(q(path));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), width);
        EXPECT_EQ(picture.height(), height);
    }
};

TEST_F(Resources, EveryButtonPictureHasTheButtonsSize) {
    for (const ButtonPicture& picture : kButtonPictures)
        expectPicture(buttonPicturePath(picture.name), picture.width, picture.height);
}

TEST_F(Resources, EveryMenuNotchAndIconPictureLoads) {
    for (std::string_view name : kMenuPictures) expectPicture(menuPicturePath(name), kMenuPictureSize, kMenuPictureSize);
    for (std::string_view name : kNotchPictures)
        expectPicture(notchPicturePath(name), kNotchPictureWidth, kNotchPictureHeight);
    for (int size : kIconSizes) expectPicture(iconPath(size), size, size);
}

// A picture in the resources that no name points to is a misspelt name.
TEST_F(Resources, EveryButtonPictureInTheResourcesIsNamed) {
    std::set<std::string> named;
    for (const ButtonPicture& picture : kButtonPictures) named.insert(buttonPicturePath(picture.name));
    int found = 0;
    for (QDirIterator it(":/buttons"); it.hasNext();) {
        const std::string path = it.next().toStdString();
        EXPECT_TRUE(named.count(path)) << path;
        ++found;
    }
    EXPECT_EQ(found, static_cast<int>(kButtonPictures.size()));
}

TEST_F(Resources, HelpPagesArePresentAndLinkOnlyToEachOther) {
    const QRegularExpression link(R"(<a\s+href="([^"#]*)(#[^"]*)?")", QRegularExpression::CaseInsensitiveOption);
    for (std::string_view page : kHelpPages) {
        SCOPED_TRACE(std::string(page));
        QFile file(q(helpPagePath(page)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains("<title>")) << "every page has a title";
        EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const std::string target = match.next().captured(1).toStdString();
            if (target.empty()) continue;  // a link within the page
            EXPECT_NE(std::find(kHelpPages.begin(), kHelpPages.end(), target), kHelpPages.end())
                << "link to " << target;
        }
    }
}

std::string programPage(std::string_view page) {
    QFile file(q(helpPagePath(page)));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Pages left empty or cut short by a full disk are written again at the next
// start, and a write that fails leaves no cut page behind.
TEST_F(Resources, HelpPagesAreWrittenWholeAndMendedWhenCut) {
    namespace fs = std::filesystem;
    const TempFolder folder("verevav-help");
    const fs::path help = folder / "Help";
    const auto installedAsTheProgramHasThem = [&] {
        for (std::string_view page : kHelpPages)
            if (readFile(help / page) != programPage(page)) return false;
        return true;
    };

    installHelpPages(folder.path());
    EXPECT_TRUE(installedAsTheProgramHasThem());

    // A full disk while the pages are written: none is left cut.
    fs::remove_all(help);
    {
        const FileSizeLimit fullDisk(64);
        installHelpPages(folder.path());
    }
    for (const auto& entry : fs::directory_iterator(help))
        EXPECT_EQ(readFile(entry.path()), programPage(entry.path().filename().string())) << entry.path();

    // Pages cut by an earlier run, empty or halved, are mended.
    std::ofstream(help / kHelpPages[0], std::ios::trunc);
    const std::string second = programPage(kHelpPages[1]);
    std::ofstream(help / kHelpPages[1], std::ios::binary | std::ios::trunc) << second.substr(0, second.size() / 2);
    installHelpPages(folder.path());
    EXPECT_TRUE(installedAsTheProgramHasThem());
    EXPECT_EQ(std::distance(fs::directory_iterator(help), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(kHelpPages.size()));  // no temporary file left
}

}  // namespace
}  // namespace verevav

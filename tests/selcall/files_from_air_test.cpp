// Files that strangers send and ask for: only regular files really inside the
// shared folder are read or written, names that could forge listing lines or
// feed the drop file are refused, and a file that was not stored is never
// acknowledged.

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/file_size_limit.h"
#include "tests/station/station_fixture.h"

#include "selcall/transmit_scheduling.h"
#include "station/commands.h"

namespace verevav {
namespace {

namespace fs = std::filesystem;

class FilesFromTheAir : public StationFixture {
protected:
    fs::path shared() const { return folder / "Shared"; }

    std::set<std::string> sharedNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(shared())) names.insert(entry.path().filename().string());
        return names;
    }

    // The answer the station queues for the message from the sender, with an empty transmit window before.
    std::string answerTo(const std::string& from, const std::string& text) {
        transmitWindow.replace("");
        receiveFrom(from, text);
        return transmitWindow.text();
    }
};

TEST_F(FilesFromTheAir, LinksInTheSharedFolderAreNeitherServedNorWritten) {
    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "not for the air";
    std::ofstream(outside / "holiday.jpg") << "private picture";
    fs::create_symlink(outside / "secret.txt", shared() / "notes.txt");
    fs::create_symlink(outside / "secret.txt", shared() / "XYZ");  // XYZ's pickup file
    fs::create_symlink(outside / "holiday.jpg", shared() / "beach.jpg");
    fs::create_symlink(outside / "planted.txt", shared() / "new.txt");  // points at nothing yet
    fs::create_symlink(outside, shared() / "door");
    fs::create_symlink(outside / "secret.txt", shared() / "report.enc.RS");  // where the peaks of report.enc go
    std::ofstream(shared() / "real.txt") << "shared notes";

    struct Case { std::string from, text, answer; };
    const Case cases[] = {
        {"G0ABC", "nocall+[notes.txt]", "G0ABC nak: file notes.txt doesn't exist."},
        {"G0ABC", "nocall+[door]", "G0ABC nak: file door doesn't exist."},
        {"XYZ", "nocall+", "XYZ No file for your station."},
        {"G0ABC", "nocall+[%Sbeach.jpg]", "G0ABC nak: file beach.jpg doesn't exist."},
        {"G0ABC", "nocall#[notes.txt]planted", "G0ABC Illegal filename"},
        {"G0ABC", "nocall#[new.txt]planted", "G0ABC Illegal filename"},
        {"G0ABC", "nocall#[door]planted", "G0ABC Illegal filename"},
        {"G0ABC", "nocall+[real.txt]", "G0ABC#[real.txt]shared notes"},     // a regular file still is served
        {"G0ABC", "nocall#[report.enc]data", "G0ABC ack"},                  // stored; its peaks are not
    };
    for (const Case& c : cases) EXPECT_EQ(answerTo(c.from, c.text), c.answer) << c.text;
    fs::create_symlink(outside / "secret.txt", shared() / "x-notes.txt");
    EXPECT_EQ(answerTo("G0ABC", "nocall#[x-notes.txt]planted"), "G0ABC Illegal filename");  // refused even without ack

    EXPECT_EQ(readFile(outside / "secret.txt"), "not for the air");
    EXPECT_FALSE(fs::exists(outside / "planted.txt"));
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), std::string("remote picture send: S ") +
                                                                 (shared() / "beach.jpg").string()),
              0);
    EXPECT_EQ(receiveScreen.text().find("planted"), std::string::npos);  // refused receipts are not shown
    EXPECT_TRUE(fs::is_symlink(shared() / "report.enc.RS"));

    // The listings offer what can be requested: no links.
    std::set<std::string> listed;
    std::istringstream listing(file("Shared/Short."));
    for (std::string line; std::getline(listing, line);) listed.insert(line);
    EXPECT_EQ(listed.count("real.txt"), 1u);
    for (const char* link : {"notes.txt", "XYZ", "beach.jpg", "new.txt", "door", "report.enc.RS"})
        EXPECT_EQ(listed.count(link), 0u) << link;
    EXPECT_EQ(file("Shared/Long.").find("notes.txt"), std::string::npos);
}

// A folder or a pipe where the file should go: nothing can be appended, and a
// pipe without a reader must not hold the station up.
TEST_F(FilesFromTheAir, AFileInTheWayIsNotAcknowledged) {
    fs::create_directory(shared() / "notes.txt");
    ASSERT_EQ(::mkfifo((shared() / "pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(answerTo("G0ABC", "nocall#[notes.txt]hello"), "G0ABC nak: error writing file 'notes.txt'.");
    EXPECT_EQ(answerTo("G0ABC", "nocall#[pipe.txt]hello"), "G0ABC nak: error writing file 'pipe.txt'.");
    fs::create_directory(shared() / "in-way.txt");
    EXPECT_EQ(answerTo("G0ABC", "nocall#[in-way.txt]hello"), "");  // no answer was asked for
    runQueuedClicks(*station);
    EXPECT_EQ(ui.pictures[kMsgRxButton], "");  // nothing new to read: MSG_RX stays dark
    EXPECT_NE(receiveScreen.text().find("G0ABC:[notes.txt]hello"), std::string::npos);  // what came is shown
    EXPECT_FALSE(station->flags.messageToggle);
}

TEST_F(FilesFromTheAir, AFullDiskStoresNothingAndIsNotAcknowledged) {
    std::ofstream(shared() / "log.txt") << "first line\n";
    const std::string big(200, 'x');
    std::string newFile, appended, silent;
    {
        const FileSizeLimit fullDisk(64);
        newFile = answerTo("G0ABC", "nocall#[new.txt]" + big);
        appended = answerTo("G0ABC", "nocall#[log.txt]" + big);
        silent = answerTo("G0ABC", "nocall#[quiet-new.txt]" + big);
    }
    EXPECT_EQ(newFile, "G0ABC nak: error writing file 'new.txt'.");
    EXPECT_EQ(appended, "G0ABC nak: error writing file 'log.txt'.");
    EXPECT_EQ(silent, "");
    EXPECT_FALSE(fs::exists(shared() / "new.txt"));  // no empty or half file left behind
    EXPECT_FALSE(fs::exists(shared() / "quiet-new.txt"));
    EXPECT_EQ(file("Shared/log.txt"), "first line\n");  // cut back to what it held
    EXPECT_EQ(file("Shared/Short.").find("new.txt"), std::string::npos);
    runQueuedClicks(*station);
    EXPECT_EQ(ui.pictures[kMsgRxButton], "");

    // With room again, the same receipt is stored and acknowledged.
    EXPECT_EQ(answerTo("G0ABC", "nocall#[log.txt]" + big), "G0ABC ack");
    EXPECT_EQ(file("Shared/log.txt"), "first line\n" + big + "  \n");
}

// A line feed in a name would forge lines in the listings other stations read.
TEST_F(FilesFromTheAir, ControlCharactersInNamesAreIllegal) {
    std::ofstream(shared() / "put\nforged.txt") << "put there by hand";
    const std::set<std::string> before = sharedNames();
    for (const std::string& name : {std::string("a\nb.txt"), std::string("a\rb"), std::string("tab\tname"),
                                    std::string("esc\x1b[2J"), std::string("del\x7f"), std::string("\x01")}) {
        EXPECT_EQ(answerTo("G0ABC", "nocall#[" + name + "]forged"), "G0ABC Illegal filename") << name;
        EXPECT_EQ(answerTo("G0ABC", "nocall+[" + name + "]"), "G0ABC Illegal filename") << name;
        EXPECT_EQ(answerTo("G0ABC", "allcall#[" + name + "]forged"), "G0ABC Illegal filename") << name;
    }
    EXPECT_EQ(sharedNames(), before);
    EXPECT_EQ(receiveScreen.text().find("forged"), std::string::npos);
    // Windows-1252 letters above 127 are no control characters.
    EXPECT_EQ(answerTo("G0ABC", "nocall#[gr\xfc\xdf.txt]hallo"), "G0ABC ack");
    EXPECT_TRUE(exists("Shared/gr\xfc\xdf.txt"));
    EXPECT_NE(file("Shared/Short.").find("gr\xfc\xdf.txt\n"), std::string::npos);
    EXPECT_EQ(file("Shared/Short.").find("forged"), std::string::npos);  // not even a name put there by hand
}

// Shared/Data.txt is what the operator's own programs drop to be sent: a file
// from the air must never become it, in any letter case.
TEST_F(FilesFromTheAir, TheDropFileIsNoFileOfTheAir) {
    for (const std::string& text : {std::string("nocall#[Data.txt]QSY now"), std::string("allcall#[Data.txt]QSY now"),
                                    std::string("nocall#[DATA.TXT]QSY now"), std::string("allcall#[data.txt]QSY now"),
                                    std::string("nocall#[dAtA.tXt]QSY now")})
        EXPECT_EQ(answerTo("G0ABC", text), "G0ABC Illegal filename") << text;
    EXPECT_FALSE(exists("Shared/Data.txt"));
    EXPECT_FALSE(exists("Shared/DATA.TXT"));
    EXPECT_FALSE(exists("Shared/data.txt"));
    EXPECT_FALSE(exists("Shared/dAtA.tXt"));
    transmitWindow.replace("");
    for (int tick = 0; tick < 3; ++tick) dataFileTimerTick(station->protocol);
    EXPECT_EQ(transmitWindow.text(), "");  // nothing to send

    // A waiting drop file is not read out to a stranger; similar names are ordinary files.
    std::ofstream(shared() / "Data.txt") << "DL1XYZ the operator's own words";
    EXPECT_EQ(answerTo("G0ABC", "nocall+[Data.txt]"), "G0ABC Illegal filename");
    EXPECT_EQ(answerTo("G0ABC", "nocall+[%SData.txt]"), "G0ABC Illegal filename");
    EXPECT_EQ(answerTo("G0ABC", "nocall#[Data.txt.bak]kept"), "G0ABC ack");
    EXPECT_EQ(answerTo("G0ABC", "nocall#[MyData.txt]kept"), "G0ABC ack");
    EXPECT_EQ(file("Shared/Data.txt"), "DL1XYZ the operator's own words");
}

// A picture request to a station whose callsign has five letters puts the
// request's "%" seventh after the address, where "allcall%" has its own: it is
// still a request, answered as one, and not an announcement.
TEST_F(FilesFromTheAir, PictureRequestToAFiveLetterCallsignIsNotAnAnnouncement) {
    setCallsign("G0BBB");
    EXPECT_EQ(answerTo("G0ABC", "G0BBB+[%Sharbour.png]"), "G0ABC nak: file harbour.png doesn't exist.");
}

}  // namespace
}  // namespace verevav

// The Hamlib dialog as an operator uses it: a search narrows the list of
// every model the library knows, the connection and PTT controls follow the
// model chosen, settings that cannot work are refused in the dialog itself,
// and Test hands the settings on and shows what came back. A picture of it
// goes to the build folder.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/radio/hamlib_dialog.h"
#include "app/radio/hamlib_link.h"

namespace verevav {
namespace {

// The search hides rows rather than removing them, so count() alone would stay at the full size;
// only rows not hidden are counted.
int shownModels(const QListWidget& list) {
    int shown = 0;
    for (int row = 0; row < list.count(); ++row) shown += list.item(row)->isHidden() ? 0 : 1;
    return shown;
}

// The combo's texts in order, so a whole list of PTT choices can be compared at once.
QStringList entries(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
    return texts;
}

TEST(HamlibDialog, TheSearchAndTheModelLeadToSettingsThatCanWork) {
    // No choice yet, every model the library knows, and two serial ports offered to the port box.
    HamlibDialog dialog(nullptr, HamlibChoice{}, hamlibModels(), {"/dev/ttyUSB0", "/dev/ttyS0"});
    const int all = shownModels(*dialog.modelList());
    ASSERT_EQ(all, static_cast<int>(hamlibModels().size()));
    EXPECT_FALSE(dialog.testButton()->isEnabled()) << "nothing chosen yet";

    // keyClicks types one character at a time, so the filter runs as it would under an operator's
    // typing; the first match becomes current without a click.
    QTest::keyClicks(dialog.searchBox(), "hamlib dummy");
    EXPECT_LT(shownModels(*dialog.modelList()), 5);
    ASSERT_NE(dialog.modelList()->currentItem(), nullptr);
    EXPECT_TRUE(dialog.modelList()->currentItem()->text().startsWith("Hamlib Dummy"));
    EXPECT_FALSE(dialog.portBox()->isEnabled()) << "the dummy rig needs no port";
    EXPECT_EQ(entries(*dialog.pttBox()), (QStringList{"CAT: a command to the rig", "DTR line of a serial port",
                                                      "RTS line of a serial port", "CM108 GPIO of a USB sound card"}));

    dialog.searchBox()->clear();
    // Cleared first, or "rigctl" would be appended to the earlier search.
    QTest::keyClicks(dialog.searchBox(), "rigctl");
    ASSERT_NE(dialog.modelList()->currentItem(), nullptr);
    // The model's number is kept in the item's Qt::UserRole data, not in its text.
    EXPECT_EQ(dialog.modelList()->currentItem()->data(Qt::UserRole).toInt(), kHamlibNetworkModel);
    EXPECT_TRUE(dialog.addressBox()->isEnabled());
    EXPECT_FALSE(dialog.portBox()->isEnabled());
    EXPECT_FALSE(dialog.speedBox()->isEnabled());
    EXPECT_EQ(entries(*dialog.pttBox()), QStringList{"As rigctld keys the rig"});

    // Keying through Hamlib with no address is refused in the dialog, which stays open.
    dialog.useBox()->setChecked(true);
    // Shown so that isVisible can tell that a refused Apply left the dialog open.
    dialog.show();
    dialog.applyButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.resultLabel()->text().contains("rigctld's address")) << dialog.resultLabel()->text().toStdString();
    QTest::keyClicks(dialog.addressBox(), "shack-pi");
    dialog.applyButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const HamlibChoice chosen = dialog.choice();
    EXPECT_TRUE(chosen.use);
    // An address given without a port gets rigctld's port appended: "shack-pi" becomes
    // "shack-pi:4532".
    EXPECT_EQ(chosen.settings, (HamlibSettings{kHamlibNetworkModel, "shack-pi:4532", 0, HamlibPtt::Cat, ""}));

    // With no row matching there is no current model, so the choice's model is 0 and Test is
    // disabled.
    dialog.searchBox()->setText("no rig is called this");
    EXPECT_EQ(shownModels(*dialog.modelList()), 0);
    EXPECT_EQ(dialog.choice().settings.model, 0);
    EXPECT_FALSE(dialog.testButton()->isEnabled());
}

TEST(HamlibDialog, ShowsWhatWasChosenAndTestsWithoutWaiting) {
    // A serial model with CAT PTT whose speed range holds 19200, so the kept settings are ones the
    // dialog can show unchanged; 0 means none was found, which the assertion below turns into a
    // failure.
    const int serialModel = [] {
        for (const RigModel& m : hamlibModels())
            if (m.port == RigModelPort::Serial && m.catPtt && m.slowestBaud <= 19200 && m.fastestBaud >= 19200)
                return m.number;
        return 0;
    }();
    ASSERT_NE(serialModel, 0);
    // The port path is not among the offered ports, yet the dialog must show it as kept.
    const HamlibSettings kept{serialModel, "/dev/serial/by-id/usb-my-rig", 19200, HamlibPtt::Rts, "/dev/ttyUSB1"};
    HamlibDialog dialog(nullptr, HamlibChoice{true, kept}, hamlibModels(), {"/dev/ttyUSB0"});
    EXPECT_TRUE(dialog.useBox()->isChecked());
    EXPECT_EQ(dialog.portBox()->currentText(), "/dev/serial/by-id/usb-my-rig");
    EXPECT_EQ(dialog.speedBox()->currentText(), "19200");
    EXPECT_TRUE(dialog.pttDeviceBox()->isEnabled());
    EXPECT_EQ(dialog.choice().settings, kept) << "opened and applied unchanged, nothing changes";

    std::vector<HamlibSettings> tested;
    // onTest runs inside the click; the dialog does not wait for it, and Test stays disabled until
    // showTestResult brings the outcome back.
    dialog.onTest = [&tested](const HamlibSettings& settings) { tested.push_back(settings); };
    dialog.testButton()->click();
    ASSERT_EQ(tested.size(), 1u);
    EXPECT_EQ(tested.front(), kept);
    EXPECT_TRUE(dialog.tested());
    EXPECT_FALSE(dialog.testButton()->isEnabled()) << "one test at a time";
    dialog.showTestResult("Keyed for one second and back to receive. The dial reads 14.074000 MHz USB.");
    EXPECT_TRUE(dialog.testButton()->isEnabled());
    EXPECT_EQ(dialog.resultLabel()->text(), "Keyed for one second and back to receive. The dial reads 14.074000 MHz USB.");

#ifdef VEREVAV_SCREENSHOTS
    // The README's picture: an IC-7300 on its USB port, keyed by CAT, tested.
    HamlibDialog picture(nullptr, HamlibChoice{true, {3073, "/dev/ttyUSB0", 19200, HamlibPtt::Cat, ""}}, hamlibModels(),
                         {"/dev/ttyUSB0", "/dev/ttyUSB1"});
    // Built only when VEREVAV_SCREENSHOTS is defined, which names the folder the picture goes to.
    picture.searchBox()->setText("icom ic-7");
    picture.showTestResult("Keyed for one second and back to receive. The dial reads 14.074000 MHz USB.");
    picture.resize(560, 560);
    picture.show();
    // A short wait lets the shown dialog paint before it is grabbed.
    QTest::qWait(50);
    picture.grab().save(QString(VEREVAV_SCREENSHOTS) + "/hamlib-dialog.png");
#endif
}

}  // namespace
}  // namespace verevav

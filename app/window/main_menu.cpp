/*
 * Builds the menu bar and the popup menus from static tables. fill walks a table of rows, opening
 * a submenu at a -1 row and going back to the top menu at -2. Each action it adds reports its id
 * through onCommand and is recorded in MainMenu::items, where setChecked later reaches it.
 * buildMainMenu adds the menus in a fixed order, with PTT/CAT and Hamlib as bare actions on the
 * bar itself. Popups use a second row form with an optional picture name. buildPopup makes a new
 * QMenu on each call, and popupItems and popupLabel read the same tables.
 */
#include "app/window/main_menu.h"

#include <span>

#include "app/window/resource_names.h"
#include "station/commands.h"

namespace verevav {
namespace {

// A row of a menu table: an item, a separator, or a submenu of the rows that follow up to its end.
struct Row {
    int id;             // > 0: item; 0: separator; -1: submenu begins; -2: submenu ends
    const char* label;
};

constexpr int kSeparator = 0, kSubmenu = -1, kEnd = -2;

// The literal 0 rows are separators, the same value as kSeparator.
const Row kFile[] = {{201, "Open Heard station log"}, {0, nullptr},
                     {202, "Clear Heard station log"}, {0, nullptr},
                     {203, "File to send"}, {0, nullptr},
                     {222, "Launch VOZirev"}, {0, nullptr},
                     {223, "Refresh directories"}};

const Row kOptions[] = {
    {4050, "Callsign"}, {kSeparator, nullptr},
    {230, "Suppress callsign in non-directed mode"}, {kSeparator, nullptr},
    {4052, "Location (QTH)"}, {kSeparator, nullptr},
    {4053, "Locator square and radiated power"}, {kSeparator, nullptr},
    {221, "Sounding message"}, {kSeparator, nullptr}, {220, "Sounding message ON"}, {kSeparator, nullptr},
    {kSubmenu, "SOUND interval (press SOUND again to restart)"},
    {325, "1 minute"}, {326, "10 minutes"}, {327, "30 minutes"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "TX reply retries"}, {480, "10"}, {481, "20 (default)"}, {482, "100"}, {kEnd, nullptr},
    {kSeparator, nullptr},
    {229, "TX inhibit"}, {kSeparator, nullptr},
    {kSubmenu, "AGC"}, {409, "Off"}, {410, "Fast"}, {411, "Slow"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "Symbol Averaging"}, {4100, "Fast"}, {4101, "Slow"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "Tone Spacing"}, {449, "3 bins (ZEB3)"}, {450, "4 bins (ZEB2)"}, {kEnd, nullptr},
    {kSeparator, nullptr},
    {kSubmenu, "Peaks \"hit parade\" count"}, {440, "At least 3"}, {441, "At least 6"}, {kEnd, nullptr}};

const Row kDisplay[] = {
    {kSubmenu, "Symbol marker"}, {418, "On"}, {419, "Off"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "Waterfall speed"}, {412, "Fast"}, {413, "Slow"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "Waterfall colour"}, {451, "Blue"}, {452, "Green"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "Text colour"}, {453, "ON"}, {454, "OFF"}, {kEnd, nullptr}, {kSeparator, nullptr},
    {kSubmenu, "10 minute timestamp"}, {460, "ON"}, {461, "OFF"}, {kEnd, nullptr}};

const Row kSoundcard[] = {{212, "Audio devices"}, {kSeparator, nullptr}, {4010, "Select soundcard"}};

const Row kSpeed[] = {{445, "1.0 baud"}, {kSeparator, nullptr}, {446, "0.5 baud"}, {kSeparator, nullptr},
                      {447, "0.25 baud"}};

// Beyond the station's own menus: which receiver decodes.
const Row kReceiver[] = {{kStandardReceiverItem, "Standard"}, {kDeepReceiverItem, "Deep"}};

// Beyond the station's own menus: the transmit drive and the receive level.
const Row kLevels[] = {{kSoundLevelsItem, "Transmit drive and receive level"}};

const Row kHelp[] = {{215, "ZEB Introduction"}, {kSeparator, nullptr}, {226, "Guided Tour"}, {kSeparator, nullptr},
                     {216, "VEREvav Selcall"}, {kSeparator, nullptr}, {224, "Syntax"}, {kSeparator, nullptr},
                     {225, "Rules"}, {kSeparator, nullptr}, {219, "About..."}};

// The popup menus' items: an item, or a separator (id 0). A command's label
// names in brackets the character it types, which the core's table holds.
struct PopupItem {
    int id;
    const char* label;
    const char* picture;
};

const PopupItem kReceivePopup[] = {{328, "Copy", nullptr}, {329, "Paste", nullptr}, {330, "Select All", nullptr}};
const PopupItem kMonitorPopup[] = {{331, "Copy", nullptr}, {332, "Paste", nullptr}, {333, "Select All", nullptr}};
const PopupItem kCommandPopup[] = {
    {4500, "Query SNR ( ? )", "QUERY"},
    {4501, "Query heard list ( $ )", "HEARD"},
    {4502, "Query location ( @ )", "@"},
    {4503, "Query station message ( & ) ", "STATION_MESSAGE"},
    {4504, "Query software version ( ^ )", "SOFTWARE_VERSION"},
    {4513, "Query squelch setting ( _ )", "SQUELCH"},
    {4505, "Reduce speed ( < )", "SLOW_DOWN"},
    {4506, "Increase speed ( > )", "SPEED_UP"},
    {4514, "Activate VEREVAV ( * )", "ACTIVE"},
    {0, nullptr, nullptr},
    {4507, "Send file ( # )", "PUT_FILE"},
    {4508, "Request file ( + )", "GET_FILE"},
    {4509, "Send alert ( | )", "SEND_ALERT"},
    {4511, "Relay message ( ! )", "RELAY"},
    {4512, "Delayed relay message ( ~ )", "RELAY_LATER"},
};

// Any value other than the two screens, including Commands, gets the command table.
std::span<const PopupItem> popupRows(Popup which) {
    switch (which) {
        case Popup::ReceiveScreen: return kReceivePopup;
        case Popup::MonitorScreen: return kMonitorPopup;
        default: return kCommandPopup;
    }
}

// Qt reads "&" as a shortcut marker; the menu shows the text as written.
QString shown(const char* label) { return QString::fromUtf8(label).replace("&", "&&"); }

// Taking the array by reference lets N be deduced. Submenus are one level deep: a -1 row opens a
// submenu of the top menu even when another submenu is open.
template <std::size_t N>
void fill(QMenu* menu, const Row (&rows)[N], MainMenu& built, const std::function<void(int)>& onCommand) {
    QMenu* into = menu;
    for (const Row& row : rows) {
        // A separator goes into the current menu, which is the open submenu if there is one.
        if (row.id == kSeparator) {
            into->addSeparator();
        } else if (row.id == kSubmenu) {
            into = menu->addMenu(shown(row.label));
        } else if (row.id == kEnd) {
            into = menu;
        } else {
            QAction* action = into->addAction(shown(row.label));
            // An item is checkable exactly when its id is in checkableMenuItems().
            action->setCheckable(checkableMenuItems().count(row.id) != 0);
            const int id = row.id;
            // onCommand is copied into the lambda, and the action is the connection's context, so
            // the connection ends with the action.
            QObject::connect(action, &QAction::triggered, action, [onCommand, id] { onCommand(id); });
            // If an id appears twice, the later action replaces the earlier one here. The earlier
            // one still fires, but setChecked no longer reaches it.
            built.items[id] = action;
        }
    }
}

}  // namespace

// Only checkable items change; ids in checked that have no item are ignored.
void MainMenu::setChecked(const std::set<int>& checked) {
    for (auto& [id, action] : items) {
        if (action->isCheckable()) action->setChecked(checked.count(id) != 0);
    }
}

MainMenu buildMainMenu(QMenuBar* bar, const std::function<void(int)>& onCommand) {
    MainMenu built;
    fill(bar->addMenu("File"), kFile, built, onCommand);
    fill(bar->addMenu("Options"), kOptions, built, onCommand);
    fill(bar->addMenu("Display"), kDisplay, built, onCommand);
    fill(bar->addMenu("Soundcard"), kSoundcard, built, onCommand);
    // A bare action on the bar has no menu of its own. It is not checkable, so setChecked leaves
    // it alone.
    QAction* rig = bar->addAction("PTT/CAT");
    QObject::connect(rig, &QAction::triggered, rig, [onCommand] { onCommand(4003); });
    built.items[4003] = rig;
    // Beyond the station's own menus: the rig through Hamlib, beside PTT/CAT.
    QAction* hamlib = bar->addAction("Hamlib");
    QObject::connect(hamlib, &QAction::triggered, hamlib, [onCommand] { onCommand(kHamlibItem); });
    built.items[kHamlibItem] = hamlib;
    fill(bar->addMenu("Speed"), kSpeed, built, onCommand);
    fill(bar->addMenu("Receiver"), kReceiver, built, onCommand);
    fill(bar->addMenu("Levels"), kLevels, built, onCommand);
    fill(bar->addMenu("Help"), kHelp, built, onCommand);
    return built;
}

// Separators (id 0) are left out, so the result is only selectable ids, in table order.
std::vector<int> popupItems(Popup which) {
    std::vector<int> ids;
    for (const PopupItem& item : popupRows(which))
        if (item.id != 0) ids.push_back(item.id);
    return ids;
}

// The screens' tables are searched first, and the first match wins. The raw label is returned
// because shown() only doubles "&", which the menu displays once. An unknown id, or 0, gives an
// empty string.
QString popupLabel(int id) {
    for (Popup which : {Popup::ReceiveScreen, Popup::MonitorScreen, Popup::Commands})
        for (const PopupItem& item : popupRows(which))
            if (item.id == id && id != 0) return QString::fromUtf8(item.label);
    return {};
}

QMenu* buildPopup(Popup which, QWidget* parent, const std::function<void(int)>& onCommand) {
    // The parent owns the menu, and buildPopup does not delete it; the caller decides its
    // lifetime.
    auto* menu = new QMenu(which == Popup::ReceiveScreen   ? "RX screen edit"
                           : which == Popup::MonitorScreen ? "Monitor screen edit"
                                                           : "Commands",
                           parent);
    for (const PopupItem& item : popupRows(which)) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(shown(item.label));
        // Only the command table has picture names; its entries become icons loaded from
        // menuPicturePath.
        if (item.picture) action->setIcon(QIcon(QString::fromStdString(menuPicturePath(item.picture))));
        const int id = item.id;
        // Popup actions are not stored anywhere, so MainMenu::setChecked never touches them.
        QObject::connect(action, &QAction::triggered, action, [onCommand, id] { onCommand(id); });
    }
    return menu;
}

}  // namespace verevav

#pragma once
// The main menu and the three popup menus, built from tables of command ids
// and labels. Every item gives its command id when chosen.

#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace verevav {

struct MainMenu {
    std::map<int, QAction*> items;  // by command id
    // Check marks: exactly the checkable items listed are checked.
    void setChecked(const std::set<int>& checked);
};

MainMenu buildMainMenu(QMenuBar* bar, const std::function<void(int)>& onCommand);

// "RX screen edit" (328-330), "Monitor screen edit" (331-333) and "Commands"
// (4500-4514, each with its picture) at a global position; the chosen item's
// command is given to onCommand.
enum class Popup { ReceiveScreen, MonitorScreen, Commands };
QMenu* buildPopup(Popup which, QWidget* parent, const std::function<void(int)>& onCommand);
// The command ids of a popup's items, in menu order.
std::vector<int> popupItems(Popup which);
// An item's label as the menu shows it.
QString popupLabel(int id);

}  // namespace verevav

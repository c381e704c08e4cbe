#pragma once
// The main window: the two screens, the transmit window, the heard list, the
// brightness slider and the row of picture buttons, placed by the layout
// rule on every resize, with the main menu and the popup menus. The window
// only shows and reports: every click, key and menu choice becomes a command
// id for the shell (app/desktop_station.h), which hands it to the station.

#include <QMainWindow>
#include <QListWidget>
#include <QSlider>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/window/layout.h"
#include "app/window/main_menu.h"
#include "app/window/picture_button.h"
#include "app/window/spectrum_painter.h"
#include "app/window/text_widgets.h"
#include "station/spectrum_display.h"

class QLabel;

namespace verevav {

class ClientArea;

class MainWindow final : public QMainWindow {
public:
    MainWindow();

    ScreenWidget& receiveScreen() { return *receiveScreen_; }
    ScreenWidget& monitorScreen() { return *monitorScreen_; }
    TransmitWidget& transmitWindow() { return *transmitWindow_; }
    QListWidget& heardList() { return *heardList_; }
    PictureButton* button(int id);
    QSlider& brightnessSlider() { return *slider_; }
    MainMenu& menu() { return menu_; }
    // Every command id the window gives: buttons, keys, menu and popup items.
    std::set<int> offeredCommands() const;
    QWidget& clientArea();

    void showHeardList(const std::vector<std::string>& items);
    // The window title for this callsign: " VEREVAV v1.00  <callsign>".
    void showCallsign(const std::string& callsign);
    // The rig's dial at the right end of the menu bar; empty hides it.
    void showDial(const QString& text);
    QString dialShown() const;
    // A tick of the waterfall timer: the display is painted now and once
    // more from the event loop, so the waterfall advances two rows.
    void repaintDisplay();
    SpectrumPainter& spectrumPainter() { return painter_; }

    std::function<void(int command)> onCommand;           // buttons, menus, popups, keys
    std::function<void(int index)> onHeardListSelected;    // 350
    std::function<void(int value)> onBrightness;           // the slider moved
    std::function<void()> onClose;                         // the operator closes the window
    std::function<void(int id)> onButtonRightClick;        // a picture button's right click

    // The spectrum display: what each paint shows, and the mouse on the
    // client area outside the controls, in client pixels.
    std::function<SpectrumFrame()> displayFrame;
    std::function<void(int x, int y)> onLeftButtonDown;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void()> onLeftButtonUp;
    std::function<void(int x, int y)> onRightButtonDown;

    // Places every control for a client area of this size.
    void layOut(int width, int height);

    // Shows the window with its outer rectangle, frame included, at outer: the
    // rectangle frameGeometry() gives back. A window manager frames a window
    // only after it is shown, so until the frame is known the inner size is
    // the outer one; once it is, the window is sized to fit it. Without a
    // window manager there is no frame and the two are the same.
    void showAt(const QRect& outer);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void command(int id);
    void fitOuterToFrame();
    void showPopup(Popup which, QPoint globalPosition);

    ClientArea* client_;
    ScreenWidget* receiveScreen_;
    ScreenWidget* monitorScreen_;
    TransmitWidget* transmitWindow_;
    QListWidget* heardList_;
    QWidget* whiteStrip_;
    QSlider* slider_;
    QLabel* dial_;
    std::map<int, PictureButton*> buttons_;
    std::map<Control, QWidget*> controls_;
    MainMenu menu_;
    SpectrumPainter painter_;
    std::optional<QRect> outerWanted_;  // until the frame is known
};

}  // namespace verevav

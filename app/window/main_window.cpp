#include "app/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include "state/station_profile.h"

namespace verevav {

// The window's client area: the controls sit on it, and it paints itself
// (the ground and the spectrum display) in the space they leave free. Mouse
// events outside the controls go to the window's handlers.
class ClientArea final : public QWidget {
public:
    explicit ClientArea(MainWindow& window) : QWidget(&window), window_(window) {
        QPalette p = palette();
        p.setColor(QPalette::Window, p.color(QPalette::HighlightedText));
        setPalette(p);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void resizeEvent(QResizeEvent*) override { window_.layOut(width(), height()); }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const SpectrumFrame frame = window_.displayFrame ? window_.displayFrame() : SpectrumFrame{};
        // A paint that shows the waterfall advances it by a row; one for a
        // slider or a button beside it does not.
        const bool addRow = event->region().intersects(SpectrumPainter::waterfallRect(height()));
        window_.spectrumPainter().paint(painter, size(), frame, addRow);
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && window_.onLeftButtonDown) window_.onLeftButtonDown(at.x(), at.y());
        if (event->button() == Qt::RightButton && window_.onRightButtonDown) window_.onRightButtonDown(at.x(), at.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        if (window_.onMouseMove) window_.onMouseMove(at.x(), at.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window_.onLeftButtonUp) window_.onLeftButtonUp();
    }

private:
    MainWindow& window_;
};

namespace {

// How long after showing the window a window manager's frame is waited for.
constexpr int kFrameWaitMs = 5000;

struct ButtonRow {
    int id;
    Control control;
    const char* startPicture;
    const char* tooltip;
};

const char* const kNotchTip = "Left click to turn notch filter on/off\n - Right click to bring up notch controls";

// In the order they are created.
const ButtonRow kButtons[] = {
    {309, Control::TxButton, "IMG_BITMAP_TX_OFF", "Starts transmitter"},
    {308, Control::RxButton, "IMG_BITMAP_RX_ON", "Starts receiver (stops transmitter)"},
    {313, Control::PauseButton, "IMG_BITMAP_PAUSE_OFF", "Stops receiver or transmitter"},
    {314, Control::QtcButton, "IMG_BITMAP_QTC_OFF", "Left click to send pre-defined message\n - Right click to edit message"},
    {319, Control::QthButton, "IMG_BITMAP_QTH_OFF", "Left click to send location message\n - Right click to edit message"},
    {4701, Control::Notch1, "IMG_BITMAP_GREEN_NOTCH_OFF", kNotchTip},
    {4702, Control::Notch2, "IMG_BITMAP_BLUE_NOTCH_OFF", kNotchTip},
    {4703, Control::Notch3, "IMG_BITMAP_RED_NOTCH_OFF", kNotchTip},
    {315, Control::ActiveButton, "IMG_BITMAP_SELCAL_ON",
     "Click to enable/disable Active mode\n  - Light blue when Active\n  - Green when incoming traffic"},
    {316, Control::SaveButton, "IMG_BITMAP_SAVE_OFF",
     "EMERGENCY SAVE for encoded files only\n\nSave raw samples to 'emergency.enc.RS' file  if SELCAL button does "
     "not turn green or if part of the header is corrupted."},
    {317, Control::SoundButton, "IMG_BITMAP_SOUND_OFF", "Click to start periodic Sounding"},
    {318, Control::MsgRxButton, "IMG_BITMAP_MSGRX_OFF",
     "Message available when red\n - Click to read message (when red)\n - Click to see working folder (when dark)"},
};

// Tooltips wrap at about 220 pixels and keep their line breaks.
QString tooltip(const char* text) {
    QString html = QString::fromUtf8(text).toHtmlEscaped();
    html.replace("\n", "<br>");
    return "<div style='max-width:220px'>" + html + "</div>";
}

}  // namespace

MainWindow::MainWindow() {
    setWindowTitle(QString::fromUtf8(kProgramTitle));
    client_ = new ClientArea(*this);
    setCentralWidget(client_);

    receiveScreen_ = new ScreenWidget("Arial", QColor(255, 250, 205), client_);
    controls_[Control::ReceiveScreen] = receiveScreen_;
    for (const ButtonRow& row : kButtons) {
        auto* b = new PictureButton(row.id, client_);
        b->showPicture(row.startPicture);
        b->setToolTip(tooltip(row.tooltip));
        b->onClick = [this](int id) { command(id); };
        b->onRightClick = [this](int id) {
            if (onButtonRightClick) onButtonRightClick(id);
        };
        buttons_[row.id] = b;
        controls_[row.control] = b;
    }
    slider_ = new QSlider(Qt::Horizontal, client_);
    slider_->setRange(0, 100);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::NoTicks);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (onBrightness) onBrightness(value);
        transmitWindow_->setFocus();
    });
    controls_[Control::BrightnessSlider] = slider_;

    monitorScreen_ = new ScreenWidget("Calibri", QColor(255, 250, 221), client_);
    monitorScreen_->setFrameShape(QFrame::NoFrame);
    controls_[Control::MonitorScreen] = monitorScreen_;

    heardList_ = new QListWidget(client_);
    QFont listFont("Calibri");
    listFont.setPixelSize(16);
    heardList_->setFont(listFont);
    heardList_->addItem("allcall");
    heardList_->setToolTip(tooltip("Left click select callsign\n\nRight click to select command"));
    // A click inserts the callsign, also when it is already the selected one;
    // moving through the list with the keys does the same.
    connect(heardList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { if (onHeardListSelected) onHeardListSelected(heardList_->row(item)); });
    connect(heardList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QApplication::mouseButtons() == Qt::NoButton && row >= 0 && onHeardListSelected) onHeardListSelected(row);
    });
    controls_[Control::HeardList] = heardList_;

    whiteStrip_ = new QWidget(client_);
    QPalette white = whiteStrip_->palette();
    white.setColor(QPalette::Window, Qt::white);
    whiteStrip_->setPalette(white);
    whiteStrip_->setAutoFillBackground(true);
    controls_[Control::WhiteStrip] = whiteStrip_;

    transmitWindow_ = new TransmitWidget(client_);
    transmitWindow_->onCommand = [this](int id) { command(id); };
    controls_[Control::TransmitWindow] = transmitWindow_;

    // Right clicks: the screens and the heard list open their popup menus.
    for (auto [widget, which] : {std::pair<QWidget*, Popup>{receiveScreen_, Popup::ReceiveScreen},
                                 {monitorScreen_, Popup::MonitorScreen},
                                 {heardList_, Popup::Commands}}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, which](QPoint at) {
            QWidget* mapped = widget;
            if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) mapped = area->viewport();
            showPopup(which, mapped->mapToGlobal(at));
        });
    }

    menu_ = buildMainMenu(menuBar(), [this](int id) { command(id); });
    // The rig's dial, at the right end of the menu bar: outside the client
    // area, whose controls keep their places. Empty and hidden until a rig
    // is read.
    dial_ = new QLabel(menuBar());
    dial_->setObjectName("dial");
    dial_->setToolTip("The rig's dial, read through Hamlib");
    dial_->setContentsMargins(8, 0, 8, 0);
    // As wide as the longest dial it shows, so that the menu bar, which lays
    // its corner out when shown, never cuts a longer one short.
    dial_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dial_->setMinimumWidth(dial_->fontMetrics().horizontalAdvance("1296.123456 MHz PKTUSB (no answer)") + 16);
    menuBar()->setCornerWidget(dial_, Qt::TopRightCorner);
    dial_->hide();
    // Narrower than this, the right-hand buttons would slide over the notch
    // buttons; lower, the transmit window would close to nothing.
    client_->setMinimumSize(kMinimumClientWidth, kMinimumClientHeight);
    transmitWindow_->setFocus();
}

PictureButton* MainWindow::button(int id) {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

QWidget& MainWindow::clientArea() { return *client_; }

void MainWindow::showHeardList(const std::vector<std::string>& items) {
    const QSignalBlocker quiet(heardList_);
    const int selected = heardList_->currentRow();
    heardList_->clear();
    for (const std::string& item : items) heardList_->addItem(fromWindows1252(item));
    if (selected >= 0 && selected < heardList_->count()) heardList_->setCurrentRow(selected);
}

void MainWindow::showCallsign(const std::string& callsign) {
    setWindowTitle(QString::fromUtf8(kProgramTitle) + "  " +
                   fromWindows1252(callsign));
}

void MainWindow::showDial(const QString& text) {
    dial_->setText(text);
    dial_->setVisible(!text.isEmpty());
}

QString MainWindow::dialShown() const { return dial_->isHidden() ? QString() : dial_->text(); }

void MainWindow::repaintDisplay() {
    const int dy = displayOffset(client_->height());
    // Painted now up to the transmit window's right edge, which a wide notch
    // marker can reach; then the display's rectangle is marked for a second paint.
    client_->repaint(0, dy + 362, 370, 118);
    client_->update(0, dy + 362, 362, 118);
}

void MainWindow::layOut(int width, int height) {
    const WindowLayout layout = layoutControls(width, height);
    for (auto& [control, widget] : controls_) {
        const ControlRect& r = rectOf(layout, control);
        widget->setGeometry(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
        widget->setVisible(r.width > 0 && r.height > 0);
    }
    // The white strip lies over the foot of the heard list.
    whiteStrip_->raise();
    for (ScreenWidget* screen : {receiveScreen_, monitorScreen_})
        screen->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

std::set<int> MainWindow::offeredCommands() const {
    std::set<int> ids{commandOf(TransmitKey::Transmit), commandOf(TransmitKey::Receive)};
    for (const auto& [id, button] : buttons_) ids.insert(id);
    for (const auto& [id, item] : menu_.items) ids.insert(id);
    for (Popup which : {Popup::ReceiveScreen, Popup::MonitorScreen, Popup::Commands})
        for (int id : popupItems(which)) ids.insert(id);
    return ids;
}

void MainWindow::command(int id) {
    if (onCommand) onCommand(id);
}

void MainWindow::showPopup(Popup which, QPoint globalPosition) {
    QMenu* menu = buildPopup(which, this, [this](int id) { command(id); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void MainWindow::showAt(const QRect& outer) {
    outerWanted_ = outer;
    move(outer.topLeft());
    resize(std::max(outer.width(), 1), std::max(outer.height(), 1));
    show();
    fitOuterToFrame();
    // A frame that has not come by then never will: no window manager, or one
    // that frames nothing.
    QTimer::singleShot(kFrameWaitMs, this, [this] { outerWanted_.reset(); });
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // The window manager's framing reaches the window as a move or a resize.
    if (outerWanted_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) fitOuterToFrame();
    return handled;
}

void MainWindow::fitOuterToFrame() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!outerWanted_ || frame.isNull()) return;
    const QRect outer = *outerWanted_;
    outerWanted_.reset();
    resize(std::max(outer.width() - frame.left() - frame.right(), 1),
           std::max(outer.height() - frame.top() - frame.bottom(), 1));
    move(outer.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (onClose) onClose();
    event->accept();
}

}  // namespace verevav

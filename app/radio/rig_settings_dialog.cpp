/*
 * Builds and runs the PTT/CAT dialog on top of a RigDialog state made by openRigDialog.
 * rigDialogPorts() merges the system's port list, Qt's ports and the held device into the list it
 * opens with. The mode buttons call chooseKeyingMode at once. Apply copies the chosen port and rig
 * into the state and calls applyRigDialog. Messages collected in the state are shown through
 * showMessage_, which by default opens a modal warning box, once when the dialog first appears and
 * after each Apply.
 */
#include "app/radio/rig_settings_dialog.h"

#include <algorithm>
#include <filesystem>

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTimer>
#include <QVBoxLayout>

#include "rig/port_name.h"
#include "rig/rig_commands.h"

namespace verevav {
namespace {

// Takes the view's length explicitly, so the text needs no terminating zero.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void showMessageBox(QWidget* dialog, const RigMessage& message) {
    QMessageBox box(QMessageBox::Warning, qs(message.caption), qs(message.text), QMessageBox::Ok, dialog);
    if (!message.detail.empty()) box.setInformativeText(QString::fromStdString(message.detail));
    // The dialog itself stays on top, so without this flag the box could open behind it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);  // above the dialog, which stays above everything
    box.exec();
}

// A linear search, used to keep each path in the list once.
bool listed(const std::vector<std::string>& ports, const std::string& path) {
    return std::find(ports.begin(), ports.end(), path) != ports.end();
}

}  // namespace

std::optional<std::vector<std::string>> rigDialogPorts(const RigSettings& settings) {
    const std::optional<std::vector<std::string>> system = listSerialPorts();
    std::vector<std::string> ports = system.value_or(std::vector<std::string>{});
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const std::string path = info.systemLocation().toStdString();
        if (!path.empty() && !listed(ports, path)) ports.push_back(path);
    }
    // The device of the port in the settings; it is added even when no list names it.
    const std::string held = portDevicePath(settings.portName);
    std::error_code error;
    // The error_code overload of exists() reports failure instead of throwing, and a failure
    // leaves the port out.
    if (!held.empty() && std::filesystem::exists(held, error) && !listed(ports, held)) ports.push_back(held);
    // Nothing only when the system list could not be read and nothing else turned up; a list that
    // was read but is empty gives an empty vector.
    if (!system && ports.empty()) return std::nullopt;
    return ports;
}

RigSettingsDialog::RigSettingsDialog(QWidget* parent, RigSettings& settings, RigState& rig, SerialPort& port,
                                     std::optional<std::vector<std::string>> ports, std::optional<KeyingMode> offered)
    : QDialog(parent), settings_(settings), rig_(rig), port_(port), dialog_(openRigDialog(settings, ports, offered)),
      showMessage_(showMessageBox) {
    setObjectName("1004");
    setWindowTitle(qs(kRigDialogTitle));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    portBox_ = new QComboBox(this);
    portBox_->setObjectName("4004");
    portBox_->setEditable(true);
    portBox_->setInsertPolicy(QComboBox::NoInsert);
    portBox_->setMinimumContentsLength(28);
    portBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const std::string& path : dialog_.ports) portBox_->addItem(QString::fromStdString(path));
    // A port of -1 selects no entry, and the edit text is cleared so no path shows.
    portBox_->setCurrentIndex(dialog_.port);
    if (dialog_.port < 0) portBox_->setEditText(QString());

    rigBox_ = new QComboBox(this);
    rigBox_->setObjectName("4005");
    for (std::string_view entry : kRigTable) rigBox_->addItem(qs(entry));
    rigBox_->setCurrentIndex(dialog_.rig);

    ptt_ = new QRadioButton(qs(kPttLabel), this);
    ptt_->setObjectName("4007");
    cat_ = new QRadioButton(qs(kCatLabel), this);
    cat_->setObjectName("4006");
    catFromFile_ = new QRadioButton(qs(kCatFromFileLabel), this);
    catFromFile_->setObjectName("4008");
    auto* modes = new QButtonGroup(this);
    // When the mode shown is Hamlib, no radio button matches it and none is checked.
    const KeyingMode shown = shownKeyingMode(dialog_, rig_);
    for (KeyingMode mode : {KeyingMode::Ptt, KeyingMode::Cat, KeyingMode::CatFromFile}) {
        QRadioButton* button = modeButton(mode);
        modes->addButton(button);
        button->setChecked(shown == mode);
    }
    for (KeyingMode mode : {KeyingMode::Ptt, KeyingMode::Cat, KeyingMode::CatFromFile}) {
        // At once, and kept even when the dialog is then cancelled; a click
        // on the offered mode, already checked, chooses it too.
        auto choose = [this, mode](bool on) {
            if (on) chooseKeyingMode(dialog_, rig_, mode);
        };
        connect(modeButton(mode), &QRadioButton::toggled, this, choose);
        // A click on a button that is already checked does not toggle it, so clicked is connected
        // as well.
        connect(modeButton(mode), &QRadioButton::clicked, this, choose);
    }

    apply_ = new QPushButton(qs(kApplyLabel), this);
    apply_->setObjectName("1");
    // Enter applies, wherever the focus is but on Cancel.
    apply_->setDefault(true);
    cancel_ = new QPushButton(qs(kCancelLabel), this);
    cancel_->setObjectName("342");
    connect(apply_, &QPushButton::clicked, this, &RigSettingsDialog::apply);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(qs(kPortLabel), portBox_);
    form->addRow(qs(kRigLabel), rigBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ptt_);
    layout->addWidget(cat_);
    layout->addWidget(catFromFile_);
    layout->addLayout(buttons);
}

QRadioButton* RigSettingsDialog::modeButton(KeyingMode mode) const {
    switch (mode) {
        case KeyingMode::Ptt: return ptt_;
        case KeyingMode::Cat: return cat_;
        case KeyingMode::CatFromFile: return catFromFile_;
        case KeyingMode::Hamlib: return nullptr;  // chosen in the Hamlib dialog: none of these is checked
    }
    return nullptr;
}

void RigSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // What opening found ("No comports"), once the dialog is on screen.
    if (openingShown_) return;
    openingShown_ = true;
    // The zero-delay timer runs after the show event returns, when the dialog is already drawn.
    if (!dialog_.messages.empty()) QTimer::singleShot(0, this, &RigSettingsDialog::showMessages);
}

void RigSettingsDialog::apply() {
    // The entry shown, or a path the operator typed, which joins the list.
    const QString text = portBox_->currentText().trimmed();
    // Typed text is matched exactly. A path that is not in the list is appended to both
    // dialog_.ports and the box so their indexes stay aligned: with 3 ports listed, a new path
    // becomes entry 3.
    int entry = text.isEmpty() ? -1 : portBox_->findText(text, Qt::MatchExactly);
    if (entry < 0 && !text.isEmpty()) {
        dialog_.ports.push_back(text.toStdString());
        portBox_->addItem(text);
        entry = portBox_->count() - 1;
        portBox_->setCurrentIndex(entry);
    }
    dialog_.port = entry;
    dialog_.rig = rigBox_->currentIndex();
    // Messages are shown whether or not the apply worked; the dialog closes only when it did, so a
    // port that could not be opened leaves it open.
    const bool done = applyRigDialog(dialog_, settings_, rig_, port_);
    showMessages();
    if (done) accept();
}

void RigSettingsDialog::showMessages() {
    // A moved-from vector is not guaranteed to be empty, hence the clear.
    const std::vector<RigMessage> messages = std::move(dialog_.messages);
    dialog_.messages.clear();
    for (const RigMessage& message : messages) showMessage_(this, message);
}

bool runRigSettingsDialog(QWidget* parent, RigSettings& settings, RigState& rig, SerialPort& port) {
    // The dialog opens with the mode that is in use, since no offered mode is passed.
    RigSettingsDialog dialog(parent, settings, rig, port, rigDialogPorts(settings));
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace verevav

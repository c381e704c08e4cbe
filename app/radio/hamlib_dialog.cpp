/*
 * Builds a modal dialog for choosing a Hamlib rig model from a searchable list, along with the
 * connection and PTT method that model allows. Each list item keeps the model's number under
 * Qt::UserRole and its index into models_ under kModelIndex, so selectModel, filter and
 * chosenModel map rows back to the vector. modelChosen rebuilds the speed and PTT boxes each time
 * the current row changes, keeping the earlier selection where it is still offered. choice reads
 * the controls into a HamlibChoice, and test and apply check it with settingsProblem before
 * handing it on or accepting.
 */
#include "app/radio/hamlib_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace verevav {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

constexpr int kModelIndex = Qt::UserRole + 1;  // where a list item's model is in the list given

// For a network model the CAT label says keying is left to rigctld.
QString pttLabel(HamlibPtt ptt, RigModelPort port) {
    switch (ptt) {
        case HamlibPtt::Cat:
            return port == RigModelPort::Network ? "As rigctld keys the rig" : "CAT: a command to the rig";
        case HamlibPtt::Dtr: return "DTR line of a serial port";
        case HamlibPtt::Rts: return "RTS line of a serial port";
        case HamlibPtt::Cm108: return "CM108 GPIO of a USB sound card";
    }
    // Reached only for a value outside the enum; the label is then empty.
    return {};
}

}  // namespace

HamlibDialog::HamlibDialog(QWidget* parent, const HamlibChoice& current, const std::vector<RigModel>& models,
                           const std::vector<std::string>& ports)
    : QDialog(parent), models_(models), shown_(current.settings) {
    setObjectName("hamlib");
    setWindowTitle("Hamlib rig");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    use_ = new QCheckBox("Key the rig and read its dial through Hamlib", this);
    use_->setChecked(current.use);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText("Search: manufacturer, model or number (e.g. icom 7300)");
    search_->setClearButtonEnabled(true);
    list_ = new QListWidget(this);
    list_->setMinimumHeight(220);
    for (std::size_t i = 0; i < models_.size(); ++i) {
        auto* item = new QListWidgetItem(qs(modelLabel(models_[i])), list_);
        item->setData(Qt::UserRole, models_[i].number);
        // The index lets a row be mapped back to models_ after filtering hides others; the number
        // is what selectModel matches.
        item->setData(kModelIndex, static_cast<qulonglong>(i));
    }

    port_ = new QComboBox(this);
    // The box is editable so that a port not listed can be typed, and NoInsert keeps typed text
    // out of the list.
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setMinimumContentsLength(28);
    port_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const std::string& path : ports) port_->addItem(qs(path));
    speed_ = new QComboBox(this);
    address_ = new QLineEdit(this);
    address_->setPlaceholderText("localhost:4532");
    ptt_ = new QComboBox(this);
    pttDevice_ = new QLineEdit(this);
    pttDevice_->setPlaceholderText("DTR/RTS: another serial port; CM108: /dev/hidraw0");

    test_ = new QPushButton("Test: key for one second", this);
    result_ = new QLabel(this);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_->setMinimumHeight(result_->fontMetrics().height() * 3);
    apply_ = new QPushButton("Apply", this);
    apply_->setDefault(true);
    cancel_ = new QPushButton("Cancel", this);

    auto* form = new QFormLayout;
    form->addRow("Serial port", port_);
    form->addRow("Speed (baud)", speed_);
    form->addRow("rigctld address", address_);
    form->addRow("PTT method", ptt_);
    form->addRow("PTT device", pttDevice_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test_);
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(use_);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);
    layout->addLayout(form);
    layout->addWidget(result_);
    layout->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, &HamlibDialog::filter);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { modelChosen(); });
    // The device field is needed only when keying is not done by a CAT command.
    connect(ptt_, &QComboBox::currentIndexChanged, this, [this] {
        pttDevice_->setEnabled(static_cast<HamlibPtt>(ptt_->currentData().toInt()) != HamlibPtt::Cat);
    });
    connect(test_, &QPushButton::clicked, this, &HamlibDialog::test);
    connect(apply_, &QPushButton::clicked, this, &HamlibDialog::apply);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // What was chosen before, or the port typed by hand, stays shown: an
    // address for rigctld, a serial port for the rest.
    const bool network = std::any_of(models_.begin(), models_.end(), [this](const RigModel& m) {
        return m.number == shown_.model && m.port == RigModelPort::Network;
    });
    if (network) {
        address_->setText(qs(shown_.port));
    } else if (!shown_.port.empty()) {
        // A saved port that is not among those offered is added, so that it stays shown.
        if (port_->findText(qs(shown_.port)) < 0) port_->addItem(qs(shown_.port));
        port_->setCurrentText(qs(shown_.port));
    }
    pttDevice_->setText(qs(shown_.pttDevice));
    selectModel(shown_.model);
    // Runs even when selectModel found no row and so raised no currentRowChanged, so the controls
    // always match the list's state.
    modelChosen();
    search_->setFocus();
}

const RigModel* HamlibDialog::chosenModel() const {
    const QListWidgetItem* item = list_->currentItem();
    // A hidden current item counts as no choice.
    if (!item || item->isHidden()) return nullptr;
    return &models_[static_cast<std::size_t>(item->data(kModelIndex).toULongLong())];
}

void HamlibDialog::selectModel(int number) {
    for (int row = 0; row < list_->count(); ++row) {
        // Matching is by model number; when no row matches, the current row stays as it is.
        if (list_->item(row)->data(Qt::UserRole).toInt() != number) continue;
        list_->setCurrentRow(row);
        list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtCenter);
        return;
    }
}

// Only the models the search finds are shown; the first of them is chosen
// when the one chosen is no longer among them.
void HamlibDialog::filter(const QString& search) {
    const std::string words = search.toStdString();
    int first = -1;
    for (int row = 0; row < list_->count(); ++row) {
        const auto index = static_cast<std::size_t>(list_->item(row)->data(kModelIndex).toULongLong());
        const bool match = modelMatches(models_[index], words);
        list_->item(row)->setHidden(!match);
        if (match && first < 0) first = row;
    }
    // A search that still shows the current model leaves it chosen.
    if (list_->currentItem() && !list_->currentItem()->isHidden()) return;
    // When nothing matches, no row change is signalled, so modelChosen is called directly and
    // disables the controls.
    if (first >= 0) list_->setCurrentRow(first);
    else modelChosen();
}

// The connection and PTT controls follow the model: a serial port and speed,
// or a rigctld's address; the PTT methods it allows.
void HamlibDialog::modelChosen() {
    const RigModel* model = chosenModel();
    // With no model every control below is disabled anyway, since each check needs model.
    const RigModelPort port = model ? model->port : RigModelPort::Serial;
    port_->setEnabled(model && port != RigModelPort::Network && port != RigModelPort::None);
    address_->setEnabled(model && port == RigModelPort::Network);
    // The speed shown before the rebuild is kept if the new model offers it; on the first call the
    // box is empty and shown_.baudRate is used. findData gives -1 when the speed is absent, so max
    // falls back to index 0, "The model's own" (data 0). For example, 9600 stays chosen on a model
    // offering 4800 to 19200.
    const int speed = speed_->count() ? speed_->currentData().toInt() : shown_.baudRate;
    speed_->clear();
    speed_->addItem("The model's own", 0);
    if (model)
        for (int s : offeredSpeeds(*model)) speed_->addItem(QString::number(s), s);
    speed_->setCurrentIndex(std::max(0, speed_->findData(speed)));
    speed_->setEnabled(model && port == RigModelPort::Serial);

    // The PTT method follows the same rule; an unoffered one falls back to the model's first
    // offered method.
    const HamlibPtt wanted = ptt_->count() ? static_cast<HamlibPtt>(ptt_->currentData().toInt()) : shown_.ptt;
    ptt_->clear();
    if (model)
        for (HamlibPtt p : offeredPttMethods(*model)) ptt_->addItem(pttLabel(p, port), static_cast<int>(p));
    ptt_->setCurrentIndex(std::max(0, ptt_->findData(static_cast<int>(wanted))));
    ptt_->setEnabled(model != nullptr);
    // The count check keeps an empty box from being read.
    pttDevice_->setEnabled(model && ptt_->count() && static_cast<HamlibPtt>(ptt_->currentData().toInt()) != HamlibPtt::Cat);
    test_->setEnabled(model != nullptr);
}

HamlibChoice HamlibDialog::choice() const {
    HamlibChoice chosen;
    chosen.use = use_->isChecked();
    const RigModel* model = chosenModel();
    // Without a model, only use is filled and the settings keep their defaults.
    if (!model) return chosen;
    HamlibSettings& s = chosen.settings;
    s.model = model->number;
    if (model->port == RigModelPort::Network) {
        const std::string typed = address_->text().trimmed().toStdString();
        // Stores what rigctldAddress gives for the trimmed text, or the text as typed when it
        // gives nothing.
        s.port = rigctldAddress(typed).value_or(typed);
    } else if (model->port != RigModelPort::None) {
        s.port = port_->currentText().trimmed().toStdString();
    }
    // A disabled speed box, as for a non-serial model, stores 0.
    s.baudRate = speed_->isEnabled() ? speed_->currentData().toInt() : 0;
    s.ptt = ptt_->count() ? static_cast<HamlibPtt>(ptt_->currentData().toInt()) : HamlibPtt::Cat;
    // For CAT keying pttDevice stays empty.
    if (s.ptt != HamlibPtt::Cat) s.pttDevice = pttDevice_->text().trimmed().toStdString();
    return chosen;
}

void HamlibDialog::say(const QString& text, bool problem) {
    result_->setStyleSheet(problem ? "color: #b00000;" : "");
    result_->setText(text);
}

void HamlibDialog::test() {
    const HamlibChoice chosen = choice();
    const RigModel* model = chosenModel();
    if (!model) return say("Choose a rig model from the list.", true);
    if (const auto problem = settingsProblem(chosen.settings, *model)) return say(qs(*problem), true);
    // tested_ is set once the checks pass and before onTest runs; the button then stays disabled
    // until showTestResult, or for good when onTest is unset.
    tested_ = true;
    test_->setEnabled(false);
    say("Testing: the rig is keyed for one second...", false);
    if (onTest) onTest(chosen.settings);
}

void HamlibDialog::showTestResult(const QString& text) {
    // Any text not starting with the success phrase is shown in red as a problem.
    say(text, !text.startsWith("Keyed for one second"));
    test_->setEnabled(chosenModel() != nullptr);
}

void HamlibDialog::apply() {
    const HamlibChoice chosen = choice();
    // Checks run only when use is ticked, so turning Hamlib off can be applied with an incomplete
    // choice.
    if (chosen.use) {
        const RigModel* model = chosenModel();
        if (!model) return say("Choose a rig model from the list.", true);
        if (const auto problem = settingsProblem(chosen.settings, *model)) return say(qs(*problem), true);
    }
    accept();
}

}  // namespace verevav

#pragma once
// The Hamlib dialog, from the menu-bar item "Hamlib": whether the rig is
// keyed and its dial read through Hamlib, which model (a searchable list of
// every model the library knows), where it is (a serial port and speed, or a
// rigctld's address), how it is keyed, and a Test that keys it for a second.
//
// The dialog only gathers the choice; the caller applies it. Test hands the
// settings to onTest and waits, without blocking, for showTestResult.

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "rig/hamlib_choice.h"
#include "rig/hamlib_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace verevav {

struct HamlibChoice {
    bool use = false;  // key and read the dial through Hamlib
    HamlibSettings settings;
};

class HamlibDialog : public QDialog {
    Q_OBJECT
public:
    // models: the list to choose from; ports: the serial ports to offer.
    HamlibDialog(QWidget* parent, const HamlibChoice& current, const std::vector<RigModel>& models,
                 const std::vector<std::string>& ports);

    // The choice as the controls show it now.
    HamlibChoice choice() const;
    // Whether Test was pressed (the rig may then be open on the tested settings).
    bool tested() const { return tested_; }

    std::function<void(const HamlibSettings& settings)> onTest;
    void showTestResult(const QString& text);

    QCheckBox* useBox() const { return use_; }
    QLineEdit* searchBox() const { return search_; }
    QListWidget* modelList() const { return list_; }
    QComboBox* portBox() const { return port_; }
    QComboBox* speedBox() const { return speed_; }
    QLineEdit* addressBox() const { return address_; }
    QComboBox* pttBox() const { return ptt_; }
    QLineEdit* pttDeviceBox() const { return pttDevice_; }
    QPushButton* testButton() const { return test_; }
    QLabel* resultLabel() const { return result_; }
    QPushButton* applyButton() const { return apply_; }

private:
    const RigModel* chosenModel() const;
    void filter(const QString& search);
    void modelChosen();
    void selectModel(int number);
    void test();
    void apply();
    void say(const QString& text, bool problem);

    const std::vector<RigModel>& models_;
    bool tested_ = false;
    HamlibSettings shown_;  // what the controls began with

    QCheckBox* use_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QComboBox* port_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLineEdit* address_ = nullptr;
    QComboBox* ptt_ = nullptr;
    QLineEdit* pttDevice_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace verevav

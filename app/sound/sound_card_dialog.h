#pragma once
// Dialog 1005 "SELECT SOUNDCARD": an input and an output device list, each
// holding every entry of the device list (see device_list.h) unsorted, with
// the stored entries selected. OK returns the chosen entries; Cancel or
// closing the window returns nothing. The caller then reopens the streams.

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;

namespace verevav {

struct SoundCardChoice {
    int inputEntry = 0;
    int outputEntry = 0;
    bool operator==(const SoundCardChoice&) const = default;
};

class SoundCardDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { kDialogId = 1005, kInputList = 4011, kOutputList = 4012, kCancelButton = 342, kOkButton = 1 };

    SoundCardDialog(const std::vector<std::string>& entries, SoundCardChoice current, QWidget* parent = nullptr);

    // The entries selected now; a list with nothing selected keeps its stored entry.
    SoundCardChoice choice() const;

private:
    QComboBox* input_;
    QComboBox* output_;
    SoundCardChoice current_;
};

// Runs the dialog modally; the choice on OK, nothing otherwise.
std::optional<SoundCardChoice> selectSoundCard(const std::vector<std::string>& entries, SoundCardChoice current,
                                               QWidget* parent = nullptr);

}  // namespace verevav

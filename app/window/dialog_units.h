#pragma once
// The frame that the station's small dialogs share, and their dialog units:
// a horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height, so a dialog keeps its proportions
// in whatever face stands in for the one it asks for.

#include <QDialog>
#include <QFont>
#include <QRect>

namespace verevav {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    constexpr DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}
    int x(int units) const { return (units * baseX_ + 2) / 4; }
    int y(int units) const { return (units * baseY_ + 4) / 8; }
    QRect rect(int left, int top, int width, int height) const {
        return QRect(x(left), y(top), x(width), y(height));
    }

private:
    int baseX_;
    int baseY_;
};

// The units of "Tahoma" 8 itself (an average character 6 pixels wide, 13
// high), for the dialogs laid out in the pixels it gives.
inline constexpr DialogUnits kTahoma8Units{6, 13};

// "Tahoma" at this point size, or the nearest face installed.
QFont dialogFont(int pointSize);

// A dialog without owner, kept above all other windows, with caption, close
// box and help button; its client area is width × height dialog units, and
// it sits at 150, 150 dialog units on the screen.
void frameDialog(QDialog& dialog, const QString& caption, const QFont& font, int width, int height);

}  // namespace verevav

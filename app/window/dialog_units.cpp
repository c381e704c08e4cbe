/*
 * Measures a font's dialog base units, and gives the station's small dialogs their common frame,
 * size and place.
 */
#include "app/window/dialog_units.h"

#include <QFontMetrics>
#include <algorithm>

namespace verevav {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded, as dialog units count it.
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Adding 26 before dividing by 52 rounds to the nearest pixel: 337 pixels for the 52 letters
    // gives 6, 338 gives 7; the floor of 1 keeps every unit above zero for a tiny font.
    baseX_ = std::max(1, (letters + 26) / 52);
    baseY_ = std::max(1, metrics.height());
}

QFont dialogFont(int pointSize) {
    QFont font("Tahoma", pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void frameDialog(QDialog& dialog, const QString& caption, const QFont& font, int width, int height) {
    dialog.setWindowTitle(caption);
    dialog.setFont(font);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint);
    const DialogUnits units(font);
    dialog.setFixedSize(units.x(width), units.y(height));
    // For a dialog with no parent, move takes screen coordinates, so the dialog sits 150, 150
    // units from the screen's corner.
    dialog.move(units.x(150), units.y(150));
}

}  // namespace verevav

#pragma once
// A picture button of the main window's bottom row. It shows one picture at a
// time (its "off" or "on" picture, for some a third) and doubles as a status
// lamp; a left click gives its command, a right click may open its settings.

#include <QLabel>
#include <functional>
#include <string_view>

namespace verevav {

class PictureButton final : public QLabel {
public:
    PictureButton(int id, QWidget* parent);

    int id() const { return id_; }
    // Shows the picture with this resource name ("IMG_BITMAP_TX_ON").
    void showPicture(std::string_view name);
    const QString& picture() const { return picture_; }

    std::function<void(int id)> onClick;
    std::function<void(int id)> onRightClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int id_;
    QString picture_;
};

// A button picture by its name ("IMG_BITMAP_TX_ON"), from the program's resources.
QPixmap buttonPicture(std::string_view name);

}  // namespace verevav

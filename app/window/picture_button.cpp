/*
 * A label that shows one resource picture at a time on a dark grey ground (64, 64, 64), centred,
 * and remembers the name of the last picture it showed. A left or right mouse press calls onClick
 * or onRightClick with the button's id.
 */
#include "app/window/picture_button.h"

#include <QMouseEvent>

#include "app/window/resource_names.h"

namespace verevav {

QPixmap buttonPicture(std::string_view name) { return QPixmap(QString::fromStdString(buttonPicturePath(name))); }

PictureButton::PictureButton(int id, QWidget* parent) : QLabel(parent), id_(id) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(p);
    setAlignment(Qt::AlignCenter);
}

void PictureButton::showPicture(std::string_view name) {
    // The name is copied, because the string_view need not outlive the call.
    picture_ = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    setPixmap(buttonPicture(name));
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    // A press with no callback set for its button, or a press of any other button, goes on to
    // QLabel's own handling.
    if (event->button() == Qt::LeftButton && onClick) onClick(id_);
    else if (event->button() == Qt::RightButton && onRightClick) onRightClick(id_);
    else QLabel::mousePressEvent(event);
}

}  // namespace verevav

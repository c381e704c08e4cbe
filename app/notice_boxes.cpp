/*
 * Keeps a capped list of non-modal message boxes, held through QPointer so that a box the user
 * closes, and which WA_DeleteOnClose then deletes, drops out of the list. show and close both go
 * through open(), which prunes the dead pointers first, so the duplicate check and the cap count
 * only live boxes.
 */
#include "app/notice_boxes.h"

#include <algorithm>

namespace verevav {

// A box that is already gone has a null data(), and deleting null does nothing.
NoticeBoxes::~NoticeBoxes() {
    for (const QPointer<QMessageBox>& box : boxes_) delete box.data();
}

void NoticeBoxes::show(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    const std::deque<QMessageBox*> now = open();
    if (std::any_of(now.begin(), now.end(), [&](QMessageBox* b) { return b->windowTitle() == caption && b->text() == text; }))
        return;
    // With maxOpen_ at 5 and five boxes open, the oldest is deleted before the new one opens,
    // which leaves five. open() has just pruned boxes_, so its front is the same box as
    // now.front().
    if (static_cast<int>(now.size()) >= maxOpen_) {
        delete now.front();
        boxes_.pop_front();
    }
    auto* box = new QMessageBox(icon, caption, text, QMessageBox::Ok, owner_);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    boxes_.emplace_back(box);
    box->show();
}

void NoticeBoxes::close(const QString& caption) {
    for (QMessageBox* box : open())
        if (box->windowTitle() == caption) box->close();
}

std::deque<QMessageBox*> NoticeBoxes::open() {
    std::erase_if(boxes_, [](const QPointer<QMessageBox>& box) { return box.isNull(); });
    std::deque<QMessageBox*> boxes;
    for (const QPointer<QMessageBox>& box : boxes_) boxes.push_back(box.data());
    return boxes;
}

}  // namespace verevav

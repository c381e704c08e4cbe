#pragma once
// Answers whatever modal window comes up while a test runs the program's
// own event loops: act is called with it every 50 ms.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace verevav::testing {

class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) act_(modal);
        });
        timer_.start();
    }

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

}  // namespace verevav::testing

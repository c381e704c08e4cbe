#pragma once
// The text areas of the main window as widgets: the two screens (receive and
// monitor) that only ever grow at the end, and the transmit window that
// holds the text waiting to be sent. The station core sees them through its
// TextArea and TransmitText ports, as Windows-1252 bytes; the widgets hold
// Unicode.

#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

#include "state/text_area.h"

namespace verevav {

QString fromWindows1252(std::string_view bytes);
// Characters without a Windows-1252 code become '?'.
std::string toWindows1252(const QString& text);

class ScreenWidget final : public QTextEdit, public TextArea {
public:
    ScreenWidget(const QString& fontFamily, QColor background, QWidget* parent);
    void append(std::string_view text, Rgb colour) override;
};

class TransmitWidget final : public QPlainTextEdit, public TransmitText {
public:
    explicit TransmitWidget(QWidget* parent);

    std::size_t length() const override;
    std::string text() const override;
    void replace(std::string_view text) override;
    void insertAtCaret(std::string_view text) override;
    void caretToEnd() override;
    std::optional<unsigned char> takeFirst() override;

    std::function<void(int command)> onCommand;  // Enter: TX (309); Escape: RX (308)
    std::function<bool()> typingBlocked;         // while a picture is being sent

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace verevav

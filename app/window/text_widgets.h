#pragma once
// The text areas of the main window as widgets: the two screens (receive and
// monitor) that only ever grow at the end, and the transmit window that
// holds the text waiting to be sent. The station core sees them through its
// TextArea and TransmitText ports, as Windows-1252 bytes; the widgets hold
// Unicode.

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

#include "state/text_area.h"
#include "station/text_keys.h"

namespace verevav {

QString fromWindows1252(std::string_view bytes);
// Characters without a Windows-1252 code become '?'.
std::string toWindows1252(const QString& text);

// The character a key types, as the transmit window's filter sees it:
// control characters of key combinations included (Ctrl+V is 0x16, Ctrl+Enter
// a line feed), nothing for keys that type none (arrows, Delete).
std::optional<unsigned char> typedCharacter(const QKeyEvent& event);

class ScreenWidget final : public QTextEdit, public TextArea {
public:
    ScreenWidget(const QString& fontFamily, QColor background, QWidget* parent);
    void append(std::string_view text, Rgb colour) override;
    void selectAll() override { QTextEdit::selectAll(); }

private:
    bool following_ = true;  // the view stays at the end as text comes in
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
    // What a typed character does (station/text_keys.h); without it, the
    // rule for a station that sends no picture.
    std::function<TransmitKey(std::optional<unsigned char> typed)> filterKey;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace verevav

/*
 * Converts text between Windows-1252 bytes and Qt strings, and builds the receive screens and the
 * transmit window on Qt's text edits. Bytes from the core pass through fromWindows1252 into the
 * widgets, and widget text leaves through toWindows1252. A key pressed in the transmit window goes
 * through typedCharacter and the filter before the edit sees it. ScreenWidget keeps following the
 * end by watching its own scroll bar.
 */
#include "app/window/text_widgets.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "state/shell_flags.h"
#include "state/windows1252.h"

namespace verevav {

QString fromWindows1252(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes) {
        const auto c = windows1252ToUnicode(static_cast<unsigned char>(b));
        // A byte with no Unicode mapping is shown as U+FFFD and never dropped, so the output
        // always has exactly one character per byte.
        out.append(c ? QChar(static_cast<char16_t>(*c)) : QChar(QChar::ReplacementCharacter));
    }
    return out;
}

std::string toWindows1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        // Line breaks in Qt text, as selectedText returns them, go out as a line feed.
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
            out.push_back('\n');
            continue;
        }
        const QString one(qc);
        const auto bytes = utf8ToWindows1252(one.toStdString());
        // Each UTF-16 unit is converted on its own, so any unit that maps to no single byte
        // becomes one '?', and the output keeps exactly one byte per unit.
        out.push_back(bytes && bytes->size() == 1 ? (*bytes)[0] : '?');
    }
    return out;
}

ScreenWidget::ScreenWidget(const QString& fontFamily, QColor background, QWidget* parent) : QTextEdit(parent) {
    QFont font(fontFamily);
    font.setPixelSize(16);
    font.setBold(true);
    setFont(font);
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    setPalette(p);
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Days of listening stay light: the oldest lines go.
    document()->setMaximumBlockCount(20000);
    // The screen follows new text while its view is at the end. An operator
    // who scrolls back to read ends the following, and scrolling to the end
    // again resumes it. New text only ever changes the range, never the
    // value, so it cannot be mistaken for the operator scrolling.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { following_ = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (following_) bar->setValue(maximum);
    });
}

void ScreenWidget::append(std::string_view text, Rgb colour) {
    QString shown;
    for (const QChar c : fromWindows1252(text)) {
        // Line feeds break lines; other control characters have nothing to show.
        if (c == u'\n' || c == u'\t' || c.unicode() >= 0x20) shown.append(c);
    }
    if (shown.isEmpty()) return;
    // A fresh cursor is placed at the end rather than using the widget's own, so the operator's
    // caret and selection stay where they are.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(QColor(colour.r, colour.g, colour.b));
    cursor.insertText(shown, format);
}

TransmitWidget::TransmitWidget(QWidget* parent) : QPlainTextEdit(parent) {
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor(0, 0, 160));
    p.setColor(QPalette::Base, QColor(255, 228, 225));
    setPalette(p);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
}

// characterCount includes the document's closing paragraph separator, hence the minus one, which
// makes an empty edit give 0.
std::size_t TransmitWidget::length() const { return static_cast<std::size_t>(document()->characterCount() - 1); }

std::string TransmitWidget::text() const { return toWindows1252(toPlainText()); }

void TransmitWidget::replace(std::string_view text) {
    setPlainText(fromWindows1252(text));
    caretToEnd();
}

void TransmitWidget::insertAtCaret(std::string_view text) { textCursor().insertText(fromWindows1252(text)); }

void TransmitWidget::caretToEnd() {
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

std::optional<unsigned char> TransmitWidget::takeFirst() {
    if (document()->isEmpty()) return std::nullopt;
    QTextCursor cursor(document());
    // This selects the first character with a separate cursor; a line break there comes back as
    // U+2029, which toWindows1252 turns into a line feed.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const std::string taken = toWindows1252(cursor.selectedText());
    cursor.removeSelectedText();
    caretToEnd();
    if (taken.empty()) return std::nullopt;
    return static_cast<unsigned char>(taken[0]);
}

std::optional<unsigned char> typedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (key) {
        case Qt::Key_Return:
        // Plain Enter gives a carriage return and Ctrl+Enter a line feed, which keyPressEvent
        // inserts as a line break.
        case Qt::Key_Enter: return control ? '\n' : '\r';
        case Qt::Key_Escape: return 0x1b;
        case Qt::Key_Backspace: return 0x08;
        case Qt::Key_Tab: return '\t';
        case Qt::Key_Delete: return std::nullopt;
        default: break;
    }
    // Ctrl with a letter gives its control code, counting A as 1 up to Z as 26. For example,
    // Ctrl+V is Key_V minus Key_A plus one, which is 22 (0x16).
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<unsigned char>(key - Qt::Key_A + 1);
    const QString text = event.text();
    // No text, or DEL, types nothing. Otherwise only the first character counts, and it becomes
    // '?' when it has no Windows-1252 byte.
    if (text.isEmpty() || text.front().unicode() == 0x7f) return std::nullopt;
    return static_cast<unsigned char>(toWindows1252(text.first(1)).front());
}

void TransmitWidget::keyPressEvent(QKeyEvent* event) {
    const std::optional<unsigned char> typed = typedCharacter(*event);
    const TransmitKey action = filterKey ? filterKey(typed) : transmitKey(typed, ShellFlags{});
    if (action == TransmitKey::Discard) return;
    // An action with a nonzero command goes to onCommand, and the key never reaches the edit.
    if (const int command = commandOf(action)) {
        if (onCommand) onCommand(command);
        return;
    }
    // Ctrl+Enter breaks the line, as Enter would in a plain edit.
    if (typed == '\n') {
        textCursor().insertText("\n");
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace verevav

#include "Editor/Sidebar/CommentTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QSignalBlocker>

#include <cmath>

namespace quillora {

CommentTextEdit::CommentTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        emit edited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    fitHeight();
}

void CommentTextEdit::setTextQuietly(const QString& text)
{
    if (toPlainText() == text)
        return;
    const int position = textCursor().position();
    {
        const QSignalBlocker blocker(this);
        setPlainText(text);
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    setTextCursor(cursor);
    fitHeight();
}

bool CommentTextEdit::event(QEvent* event)
{
    // The text control claims the undo keys whether or not it has anything to undo; left
    // unclaimed they reach the window's undo shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !document()->isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !document()->isRedoAvailable())) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CommentTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool plainReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                             && !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
    if (plainReturn) {
        emit submitted();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        emit tabPressed(event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier));
        event->accept();
        return;
    }
    const bool undoKey = event->matches(QKeySequence::Undo);
    if (undoKey || event->matches(QKeySequence::Redo)) {
        // A step of the text's history may change nothing that shows (the field keeps some);
        // one press goes back to the next change of the text, or on to the document.
        const QString before = toPlainText();
        while (toPlainText() == before && (undoKey ? document()->isUndoAvailable() : document()->isRedoAvailable()))
            undoKey ? undo() : redo();
        if (toPlainText() == before)
            emit undoPassedOn(!undoKey);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CommentTextEdit::mousePressEvent(QMouseEvent* event)
{
    emit clicked();
    QPlainTextEdit::mousePressEvent(event);
}

void CommentTextEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    emit focused();
}

void CommentTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

bool CommentTextEdit::focusNextPrevChild(bool)
{
    // Tab belongs to the sidebar's own pin cycling.
    return false;
}

void CommentTextEdit::fitHeight()
{
    // The plain-text layout measures its document in lines.
    const int lines = int(document()->documentLayout()->documentSize().height());
    m_visibleLines = std::clamp(lines, 1, maxVisibleLines);
    // A scroll bar only for a comment longer than the field grows: one that came and went while
    // the field fits would narrow the text and leave it cut under the bar.
    setVerticalScrollBarPolicy(lines > maxVisibleLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Lines are laid out whole pixels high, which can be more than the font's line spacing; the
    // edit counts a line as shown only with a pixel to spare below it.
    const int lineHeight = std::max(fontMetrics().lineSpacing(), int(std::ceil(QFontMetricsF(font()).height())));
    const int margins = int(2 * document()->documentMargin()) + contentsMargins().top() + contentsMargins().bottom();
    const int height = m_visibleLines * lineHeight + margins + 2;
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

} // namespace quillora

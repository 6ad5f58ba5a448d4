#pragma once

#include <QPlainTextEdit>

namespace quillora {

// A comment field that grows from one to six lines and then scrolls. Return submits, Tab and
// Shift-Tab are handed on (never inserted, never moving focus on their own), and a click
// reports itself before the field takes focus. Undo and redo are the field's while it has typing
// to undo or redo, and the window's (the document's) once it has none.
class CommentTextEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int maxVisibleLines = 6;

    explicit CommentTextEdit(QWidget* parent = nullptr);

    // Replaces the text without signals, keeping the cursor where it was as far as possible.
    void setTextQuietly(const QString& text);
    int visibleLines() const { return m_visibleLines; }

signals:
    void submitted();
    void tabPressed(bool reverse);
    void clicked();
    void focused();
    void edited(const QString& text);
    // An undo or redo key that the field had no change of its text left for.
    void undoPassedOn(bool redo);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitHeight();

    int m_visibleLines = 1;
};

} // namespace quillora

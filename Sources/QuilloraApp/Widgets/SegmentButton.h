#pragma once

#include <QToolButton>

namespace quillora {

// One segment of a segmented picker, painted from the theme's roles: the chosen segment is the
// accent fill with its text in the on-accent colour, the others the input fill with the primary
// text, all inside one hairline frame whose outer corners are rounded. Sizes stay Qt's.
class SegmentButton final : public QToolButton {
    Q_OBJECT

public:
    // Where the segment sits in its row, which decides the corners it rounds.
    enum class Position { only, first, middle, last };

    explicit SegmentButton(QWidget* parent = nullptr);

    void setPosition(Position position);
    Position position() const { return m_position; }

    // The colours the segment paints in now, chosen or not.
    QColor fillColor() const;
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Position m_position = Position::only;
    bool m_hovered = false;
};

} // namespace quillora

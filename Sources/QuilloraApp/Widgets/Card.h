#pragma once

#include <QWidget>

namespace quillora {

// A rounded plate with a frame stroked inside its edge, holding other widgets: the cards,
// preset and theme buttons of the onboarding and settings windows. Colours are named by their
// role and resolved from the palette at paint time, so a card follows the theme by itself.
// A clickable card is a button over its whole rounded shape (mouse, Space or Return).
class Card : public QWidget {
    Q_OBJECT

public:
    enum class Fill { clear, card, tint, secondaryChrome, chrome };
    enum class Stroke { none, divider, accent, subtle, success };
    struct Look {
        Fill fill = Fill::card;
        Stroke stroke = Stroke::divider;
        double strokeWidth = 1;
        double radius = 12;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit Card(QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    bool isClickable() const { return m_clickable; }
    void setClickable(bool clickable);
    // As if pressed and released by the user.
    void click();

    QColor resolvedFill() const;
    QColor resolvedStroke() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool inShape(const QPointF& point) const;

    Look m_look;
    bool m_clickable = false;
    bool m_pressed = false;
};

} // namespace quillora

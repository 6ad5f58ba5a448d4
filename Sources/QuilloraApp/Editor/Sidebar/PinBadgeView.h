#pragma once

#include "Models/ColorRGBA.h"
#include "Models/PinBadgeShape.h"

#include <QWidget>

namespace quillora {

// A pin's numbered badge: its label in bold rounded caption text, in black or white as reads
// best, on the pin's colour in the badge's shape. At least `side` square; labels of two or
// more characters get 4 points of padding on each side.
class PinBadgeView final : public QWidget {
    Q_OBJECT
public:
    explicit PinBadgeView(QWidget* parent = nullptr);

    void setBadge(const QString& label, const ColorRGBA& colour, PinBadgeShape shape, double side, double uiScale);
    const QString& label() const { return m_label; }
    // 4 for labels of two or more characters, else 0.
    static double horizontalPadding(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    ColorRGBA m_colour;
    PinBadgeShape m_shape = PinBadgeShape::circle;
    double m_side = 22;
    double m_uiScale = 1;
};

} // namespace quillora

#pragma once

#include <QCheckBox>

namespace quillora {

// A check box without a text of its own, painted from the theme's roles: a rounded square framed
// in the secondary text colour, filled with the accent and marked in the on-accent colour when on.
// Qt's own box frames itself in shades of the window colour, which all but vanish in the dark
// theme. Its side follows its font, so it grows with the interface scale.
class ToggleBox final : public QCheckBox {
    Q_OBJECT

public:
    explicit ToggleBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    double side() const;
};

} // namespace quillora

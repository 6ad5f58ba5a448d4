#pragma once

#include <QCheckBox>

namespace quillora {

// A check box painted from the theme's colour roles at paint time, so that it reads in either
// appearance: an input-coloured box with a secondary-text rim, filled with the accent gradient and
// an on-accent tick when checked, and its title in the text colour.
class ThemedCheckBox final : public QCheckBox {
    Q_OBJECT

public:
    explicit ThemedCheckBox(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The box's side for the font the check box has now.
    double boxSide() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    static constexpr double gap = 6;
};

} // namespace quillora

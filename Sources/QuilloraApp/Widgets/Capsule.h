#pragma once

#include <QWidget>

class QVariantAnimation;

namespace quillora {

// A filled capsule of fixed height whose width and fill can change with a short ease-in-out
// animation: the step badges of the onboarding window.
class Capsule final : public QWidget {
    Q_OBJECT

public:
    enum class Fill { gradient, divider };

    Capsule(double width, double height, QWidget* parent = nullptr);

    double targetWidth() const { return m_target; }
    Fill fill() const { return m_fill; }
    // Animated over `duration` milliseconds when the capsule is visible, at once otherwise.
    void setShape(double width, Fill fill, int duration);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyWidth(double width);

    double m_height;
    double m_width;
    double m_target;
    Fill m_fill = Fill::divider;
    // 0 shows the divider colour, 1 the gradient; blended while animating.
    double m_gradientAmount = 0;
    QVariantAnimation* m_animation = nullptr;
};

} // namespace quillora

/*
 * Runs a slider on whole step numbers and turns them into grid values only on the way in and out,
 * so rounding errors do not pile up.
 */
#include "Editor/Controls/GridSlider.h"

#include "Widgets/WheelNeedsFocus.h"

#include <cmath>

namespace quillora {

GridSlider::GridSlider(double minimum, double maximum, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , m_minimum(minimum)
    , m_step(step)
{
    WheelNeedsFocus::install(*this);
    // Rounded, since a quotient such as 8.9999999 cut to an int would lose the last step.
    setRange(0, int(std::lround((maximum - minimum) / step)));
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QSlider::valueChanged, this, [this](int k) { emit gridValueChanged(valueAt(k)); });
}

double GridSlider::valueAt(int k) const
{
    // Rounded to the step's decimals so 0.35 + 9 × 0.05 is 0.8, not 0.7999999.
    const double raw = m_minimum + k * m_step;
    return std::round(raw * 1e6) / 1e6;
}

void GridSlider::setGridValue(double value)
{
    setValue(int(std::lround((value - m_minimum) / m_step)));
}

} // namespace quillora

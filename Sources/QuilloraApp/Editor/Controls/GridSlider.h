#pragma once

#include <QSlider>

namespace quillora {

// A horizontal slider whose values lie on a grid: minimum + k × step, k = 0...steps. Values
// are exact multiples, never the sums of repeated floating-point steps.
class GridSlider final : public QSlider {
    Q_OBJECT
public:
    GridSlider(double minimum, double maximum, double step, QWidget* parent = nullptr);

    double minimumValue() const { return m_minimum; }
    double stepValue() const { return m_step; }
    int stepCount() const { return maximum(); }
    // The grid value of step k.
    double valueAt(int k) const;
    double gridValue() const { return valueAt(value()); }
    // Moves to the nearest grid step (clamped to the range).
    void setGridValue(double value);

signals:
    // The user moved the slider (not emitted by setGridValue while signals are blocked).
    void gridValueChanged(double value);

private:
    double m_minimum;
    double m_step;
};

} // namespace quillora

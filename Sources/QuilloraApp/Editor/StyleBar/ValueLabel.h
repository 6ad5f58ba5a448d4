#pragma once

#include <QWidget>

class QLabel;

namespace quillora {

// "Stroke:  4": the value's name in caption text and its value in monospaced digits, in a
// fixed width that grows with the interface scale (0.92...1.4 times the base), right-aligned.
class ValueLabel final : public QWidget {
    Q_OBJECT
public:
    ValueLabel(const QString& name, double baseWidth, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setValue(const QString& value, double uiScale);
    QString value() const;

private:
    QLabel* m_name;
    QLabel* m_value;
    double m_baseWidth;
};

} // namespace quillora

#pragma once

#include <QColor>
#include <QWidget>

namespace quillora {

// A named symbol at a fixed size in logical pixels, tinted; keeps its place in a layout even
// while the icon set has no drawing for the name.
class SymbolView final : public QWidget {
    Q_OBJECT

public:
    SymbolView(const QString& symbolName, double size, const QColor& colour, QWidget* parent = nullptr);

    const QString& symbolName() const { return m_name; }
    const QColor& colour() const { return m_colour; }
    void setSymbol(const QString& symbolName, const QColor& colour);
    void setSymbolSize(double size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_size;
    QColor m_colour;
};

} // namespace quillora

#pragma once

#include <QAbstractButton>

namespace quillora {

// The brand's call-to-action button: white semibold text (with an optional leading symbol) on
// the primary gradient in a rounded rectangle. Padding and radius are fixed points.
class GradientButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit GradientButton(QWidget* parent = nullptr);

    void setPadding(double horizontal, double vertical);
    void setCornerRadius(double radius);
    // A symbol name drawn before the text; empty for none.
    void setSymbol(const QString& symbolName);
    const QString& symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double symbolSize() const;

    double m_horizontal = 20;
    double m_vertical = 7;
    double m_radius = 8;
    QString m_symbol;
    bool m_hovered = false;
};

} // namespace quillora

#pragma once

#include <QAbstractButton>

namespace quillora {

// The quiet companion of GradientButton: text (with an optional leading symbol) on the card
// colour inside a hairline border, or with neither for a plain text button. Every colour is the
// theme's role at paint time, so the button follows the appearance while it is shown; the
// caller sets the font (and with it the interface scale).
class BorderedButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Tone {
        normal, // primary text
        secondary, // dimmed text, as a hint next to the main actions
        destructive, // the theme's red, for deleting
    };

    explicit BorderedButton(QWidget* parent = nullptr);

    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    // Without fill and border: a plain text button.
    void setBordered(bool bordered);
    bool isBordered() const { return m_bordered; }
    void setPadding(double horizontal, double vertical);
    void setCornerRadius(double radius);
    // A symbol name drawn before the text in the text's colour; empty for none.
    void setSymbol(const QString& symbolName);
    const QString& symbol() const { return m_symbol; }
    // The colour the text and symbol take now.
    QColor foreground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double symbolSize() const;

    Tone m_tone = Tone::normal;
    bool m_bordered = true;
    double m_horizontal = 10;
    double m_vertical = 3;
    double m_radius = 6;
    QString m_symbol;
    bool m_hovered = false;
};

} // namespace quillora

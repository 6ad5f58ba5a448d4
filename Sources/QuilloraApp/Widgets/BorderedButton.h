#pragma once

#include <QAbstractButton>

namespace quillora {

// The quiet push button beside the gradient one: its text on the theme's input fill, veiled by the
// text colour, inside a hairline of the divider colour, in a rounded rectangle. The destructive
// role draws the text in the theme's red. Colours are taken from the theme's roles when painted,
// so the button follows a theme change by itself; padding is in fixed points.
class BorderedButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Role { normal, destructive };

    explicit BorderedButton(QWidget* parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    void setPadding(double horizontal, double vertical);

    // The colours the button paints in now.
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Role m_role = Role::normal;
    double m_horizontal = 10;
    double m_vertical = 4;
    bool m_hovered = false;
};

} // namespace quillora

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace quillora {

// The button of a shortcut row that shows the shortcut (or the recording prompt) on a rounded
// plate with a frame stroked inside its edge. The row decides how it looks.
class HotKeyRecorderButton final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QString text;
        QFont font;
        QColor textColor;
        QColor fill;
        QColor border;
        double borderWidth = 1;
        friend bool operator==(const Look&, const Look&) = default;
    };

    static constexpr double minimumWidth = 118;
    static constexpr double minimumHeight = 24;
    static constexpr double horizontalPadding = 8;
    static constexpr double cornerRadius = 7;

    using QAbstractButton::QAbstractButton;

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace quillora

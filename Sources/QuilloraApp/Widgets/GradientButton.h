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
    // A second, quieter text after the main one (a key hint), in its own font at opacity 0.82;
    // empty for none.
    void setDetail(const QString& detail, const QFont& font);
    const QString& detail() const { return m_detail; }

    // Where the room is narrower than the text's one line, the text breaks onto centred lines
    // instead of being cut; the button then grows in height.
    void wrapWords();

    QSize sizeHint() const override;
    // Without the detail, which gives way first when the room is short; with word wrap, as wide
    // as the longest word.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wordWrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double symbolSize() const;
    // The room the text has beside the symbol within a face `width` wide.
    double textRoom(double width) const;
    // Whether the text breaks onto lines in a face `width` wide.
    bool wraps(int width) const;
    // The box of the text broken onto lines within `room`.
    QSizeF wrappedText(double room) const;

    double m_horizontal = 20;
    double m_vertical = 7;
    double m_radius = 8;
    QString m_symbol;
    QString m_detail;
    QFont m_detailFont;
    bool m_hovered = false;
    bool m_wordWrap = false;
};

} // namespace quillora

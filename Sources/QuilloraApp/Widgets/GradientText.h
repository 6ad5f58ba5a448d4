#pragma once

#include <QWidget>

namespace quillora {

// One line of text filled with the primary gradient across its own bounds, such as the
// "Quil" half of the wordmark.
class GradientText final : public QWidget {
    Q_OBJECT

public:
    explicit GradientText(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
};

} // namespace quillora

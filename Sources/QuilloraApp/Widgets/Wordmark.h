#pragma once

#include <QWidget>

namespace quillora {

// The brand wordmark as one word: "Quil" heavy and filled with the primary gradient, "lora" bold
// in the primary text colour, both in the rounded design, with no gap between them.
class Wordmark final : public QWidget {
    Q_OBJECT

public:
    explicit Wordmark(double pixelSize, QWidget* parent = nullptr);

    void setPixelSize(double pixelSize);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont quilFont() const;
    QFont loraFont() const;

    double m_pixelSize;
};

} // namespace quillora

#pragma once

#include <QWidget>

namespace quillora {

// A short text ("1") in white, centred on a circle filled with the primary gradient.
class GradientBadge final : public QWidget {
    Q_OBJECT

public:
    GradientBadge(const QString& text, double diameter, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace quillora

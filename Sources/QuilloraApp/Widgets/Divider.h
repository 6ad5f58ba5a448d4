#pragma once

#include <QWidget>

namespace quillora {

// A one-point line in the theme's divider colour, horizontal unless asked otherwise.
class Divider final : public QWidget {
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillora

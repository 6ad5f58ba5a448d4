#pragma once

#include <QCheckBox>

namespace quillora {

// A check box without a text of its own, for a form row whose title stands apart: the shared
// painted face centred in room for its focus ring.
class ToggleBox final : public QCheckBox {
    Q_OBJECT

public:
    explicit ToggleBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace quillora

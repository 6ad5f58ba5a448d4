#pragma once

#include <QCheckBox>

namespace quillora {

// The program's check box: the shared painted face in room for its focus ring, and its title, if
// it has one, beside it in the text colour. A form row whose title stands apart gives it none.
class CheckBox final : public QCheckBox {
    Q_OBJECT

public:
    explicit CheckBox(const QString& title = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The box's side for the font the check box has now.
    double boxSide() const;
    // Where the box is painted: on whole pixels, so that its edges are as crisp as the style bar's.
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    static constexpr double gap = 6;
};

} // namespace quillora

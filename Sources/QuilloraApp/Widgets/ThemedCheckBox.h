#pragma once

#include <QCheckBox>

namespace quillora {

// A check box with its title beside it in the text colour, the box the shared painted face.
class ThemedCheckBox final : public QCheckBox {
    Q_OBJECT

public:
    explicit ThemedCheckBox(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The box's side for the font the check box has now.
    double boxSide() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    static constexpr double gap = 6;
};

} // namespace quillora

#pragma once

#include <QComboBox>

namespace quillora {

// A picker as wide as its widest entry in its font now. Qt's own picker keeps size figures it
// measured earlier (its minimum from the first texts, before a new language or scale), so a form
// changed while open would lay it out narrower or wider than a fresh one.
class FittedPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit FittedPicker(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace quillora

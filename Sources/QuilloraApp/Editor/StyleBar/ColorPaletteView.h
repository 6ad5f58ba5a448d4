#pragma once

#include "Editor/StyleBar/OptionPanel.h"
#include "Models/ColorRGBA.h"

#include <QAbstractButton>
#include <QList>

namespace quillora {

// One colour swatch: a 17-point circle in a 21-point frame, ringed in the accent colour when
// current. Its sizes do not follow the interface scale.
class ColorSwatchButton final : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatchButton(const ColorRGBA& colour, QWidget* parent = nullptr);

    const ColorRGBA& colour() const { return m_colour; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override { return {21, 21}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ColorRGBA m_colour;
    bool m_current = false;
};

// The nine palette swatches; the current one equals the colour for new annotations exactly.
class ColorPaletteView final : public OptionPanel {
    Q_OBJECT
public:
    explicit ColorPaletteView(EditorSession& session, QWidget* parent = nullptr);

    void refresh() override;
    const QList<ColorSwatchButton*>& swatches() const { return m_swatches; }

private:
    QList<ColorSwatchButton*> m_swatches;
};

} // namespace quillora

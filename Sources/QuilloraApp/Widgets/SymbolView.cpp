/*
 * Paints one named symbol in a square widget of fixed size. The picture is requested at each
 * paint, so a new name, colour or device pixel ratio needs only a repaint.
 */
#include "Widgets/SymbolView.h"

#include "Widgets/SymbolImage.h"

#include <QPainter>

#include <cmath>

namespace quillora {

SymbolView::SymbolView(const QString& symbolName, double size, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_name(symbolName)
    , m_size(size)
    , m_colour(colour)
{
    setSymbolSize(size);
}

void SymbolView::setSymbol(const QString& symbolName, const QColor& colour)
{
    m_name = symbolName;
    m_colour = colour;
    update();
}

void SymbolView::setSymbolSize(double size)
{
    m_size = size;
    // Rounded up so the drawn square is not cut off: a size of 13.4 gives a widget 14 wide.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    const QPixmap image = SymbolImage::pixmap(m_name, m_size, m_colour, devicePixelRatioF());
    if (image.isNull())
        return;
    QPainter painter(this);
    // The pixmap comes in a whole size, so it is scaled into the exact fractional square.
    painter.drawPixmap(QRectF(0, 0, m_size, m_size), image, QRectF(image.rect()));
}

} // namespace quillora

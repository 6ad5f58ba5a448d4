#include "Scrolling/ScrollingHUDState.h"

namespace quillora {

void ScrollingHUDState::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void ScrollingHUDState::setHasAccessibility(bool hasAccessibility)
{
    if (hasAccessibility == m_hasAccessibility)
        return;
    m_hasAccessibility = hasAccessibility;
    emit hasAccessibilityChanged();
}

void ScrollingHUDState::setPixelWidth(int width)
{
    if (width == m_pixelWidth)
        return;
    m_pixelWidth = width;
    emit pixelWidthChanged();
}

void ScrollingHUDState::setPixelHeight(int height)
{
    if (height == m_pixelHeight)
        return;
    m_pixelHeight = height;
    emit pixelHeightChanged();
}

void ScrollingHUDState::setPreviewImage(const QImage& image)
{
    if ((image.isNull() && m_previewImage.isNull()) || image.cacheKey() == m_previewImage.cacheKey())
        return;
    m_previewImage = image;
    emit previewImageChanged();
}

void ScrollingHUDState::setStatusText(const QString& text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

} // namespace quillora

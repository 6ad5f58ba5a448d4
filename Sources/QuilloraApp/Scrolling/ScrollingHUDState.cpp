#include "Scrolling/ScrollingHUDState.h"

#include "Localization/LocalizationManager.h"

namespace quillora {

ScrollingHUDState::ScrollingHUDState(QObject* parent) : QObject(parent)
{
    // The status text is state, not a view: it is worded again here, where the wording is kept, and
    // the panel hears of it as of any other change of the status.
    connect(&LocalizationManager::shared(), &LocalizationManager::activeLanguageChanged, this, [this] {
        const QString text = m_status.text();
        if (text == m_statusText)
            return;
        m_statusText = text;
        emit statusTextChanged();
    });
}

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

void ScrollingHUDState::setStatus(const Wording& status)
{
    if (status == m_status)
        return;
    m_status = status;
    m_statusText = status.text();
    emit statusTextChanged();
}

} // namespace quillora

/*
 * Holds the starting values for new annotations and announces each change through one signal that
 * doesn't say which value changed, so listeners read again what they need.
 */
#include "Editor/Session/ToolDefaults.h"

namespace quillora {

ToolDefaults::ToolDefaults(QObject* parent) : QObject(parent) {}

template <typename T>
void ToolDefaults::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void ToolDefaults::setStyle(const AnnotationStyle& style)
{
    assign(m_style, style);
}

// The callback edits the stored style itself, leaving no old value to compare with.
void ToolDefaults::modifyStyle(const std::function<void(AnnotationStyle&)>& change)
{
    change(m_style);
    emit changed();
}

void ToolDefaults::setRedactMode(RedactMode mode)
{
    assign(m_redactMode, mode);
}

void ToolDefaults::setSpotlightIsEllipse(bool isEllipse)
{
    assign(m_spotlightIsEllipse, isEllipse);
}

void ToolDefaults::setSpotlightDimOpacity(double opacity)
{
    assign(m_spotlightDimOpacity, opacity);
}

void ToolDefaults::setMagnifierZoom(double zoom)
{
    assign(m_magnifierZoom, zoom);
}

} // namespace quillora

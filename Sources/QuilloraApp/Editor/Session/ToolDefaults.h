#pragma once

#include "Models/AnnotationStyle.h"
#include "Models/RedactMode.h"

#include <QObject>

#include <functional>

namespace quillora {

// What a new annotation starts from: the style, the redaction, the spotlight's shape and dimming
// and the magnifier's zoom. The style bar writes them, the canvas reads them. Setters compare
// first: an equal assignment notifies nobody.
class ToolDefaults final : public QObject {
    Q_OBJECT

public:
    explicit ToolDefaults(QObject* parent = nullptr);

    const AnnotationStyle& style() const { return m_style; }
    void setStyle(const AnnotationStyle& style);
    // Changes one member (or several) in place; always notifies.
    void modifyStyle(const std::function<void(AnnotationStyle&)>& change);
    RedactMode redactMode() const { return m_redactMode; }
    void setRedactMode(RedactMode mode);
    bool spotlightIsEllipse() const { return m_spotlightIsEllipse; }
    void setSpotlightIsEllipse(bool isEllipse);
    double spotlightDimOpacity() const { return m_spotlightDimOpacity; }
    void setSpotlightDimOpacity(double opacity);
    double magnifierZoom() const { return m_magnifierZoom; }
    void setMagnifierZoom(double zoom);

signals:
    void changed();

private:
    template <typename T>
    void assign(T& field, const T& value);

    AnnotationStyle m_style;
    RedactMode m_redactMode = RedactMode::pixelate;
    bool m_spotlightIsEllipse = false;
    double m_spotlightDimOpacity = 0.6;
    double m_magnifierZoom = 2;
};

} // namespace quillora

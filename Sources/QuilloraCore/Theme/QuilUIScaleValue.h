#pragma once

#include "Theme/QuilUIScale.h"

#include <QObject>

namespace quillora {

// The interface scale the views draw at, process-wide: views read it when they build their
// fonts and sizes and follow scaleChanged. The program's settings write
// it from their stored scale; nothing else should. Lives on the main thread.
class QuilUIScaleValue final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)

public:
    static QuilUIScaleValue& shared();

    // 1.0 until someone writes it.
    double scale() const { return m_scale; }
    // Stores the clamped value (see QuilUIScale::clamp); an equal result notifies nobody.
    void setScale(double scale);

signals:
    void scaleChanged(double scale);

private:
    QuilUIScaleValue() = default;

    double m_scale = QuilUIScale::defaultScale;
};

} // namespace quillora

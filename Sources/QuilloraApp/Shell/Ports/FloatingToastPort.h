#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace quillora {

// The toast that floats over every program, for messages outside the editor.
class FloatingToastPort {
public:
    virtual ~FloatingToastPort() = default;
    virtual void show(const QString& message, const std::optional<QColor>& swatch, double seconds) = 0;
};

} // namespace quillora

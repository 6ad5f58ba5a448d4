#include "Widgets/ToastKind.h"

#include "Theme/QuilloraTheme.h"

namespace quillora::ToastKinds {

QString symbolName(ToastKind kind)
{
    switch (kind) {
    case ToastKind::success: return QStringLiteral("checkmark.circle.fill");
    case ToastKind::error: return QStringLiteral("exclamationmark.triangle.fill");
    case ToastKind::information: return QStringLiteral("info.circle");
    }
    return QStringLiteral("info.circle");
}

QColor colour(ToastKind kind)
{
    switch (kind) {
    case ToastKind::success: return QuilloraTheme::popColor();
    case ToastKind::error: return QuilloraTheme::butterYellow.toQColor();
    case ToastKind::information: return QuilloraTheme::skyElectric.toQColor();
    }
    return QuilloraTheme::popColor();
}

} // namespace quillora::ToastKinds

/*
 * Maps a toast's kind to the symbol and the theme colour it is drawn with, through two switches
 * that have to cover the same kinds.
 */
#include "Widgets/ToastKind.h"

#include "Theme/QuilloraTheme.h"

namespace quillora::ToastKinds {

QString symbolName(ToastKind kind)
{
    // Without a default label the compiler can warn when a new kind has no case; the return below
    // serves only a value outside the enumerators.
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
    case ToastKind::success: return QuilloraTheme::color(QuilloraTheme::ColorRole::pop);
    case ToastKind::error: return QuilloraTheme::color(QuilloraTheme::ColorRole::caution);
    case ToastKind::information: return QuilloraTheme::color(QuilloraTheme::ColorRole::information);
    }
    return QuilloraTheme::color(QuilloraTheme::ColorRole::pop);
}

} // namespace quillora::ToastKinds

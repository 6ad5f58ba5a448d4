#pragma once

#include <QColor>
#include <QString>

namespace quillora {

// What a toast reports, which its symbol and colour show: an error never looks like a success.
enum class ToastKind { success, error, information };

namespace ToastKinds {
// The symbol of the shared icon set drawn before the text.
QString symbolName(ToastKind kind);
// The symbol's colour, and the tint of the capsule's rim.
QColor colour(ToastKind kind);
} // namespace ToastKinds

} // namespace quillora

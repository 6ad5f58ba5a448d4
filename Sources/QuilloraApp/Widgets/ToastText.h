#pragma once

#include <QFont>
#include <QSizeF>
#include <QStringList>

namespace quillora {

// A toast's message broken into the lines it is drawn in. A toast that names a place or a reason
// is read for that part, so its text wraps instead of being elided.
struct ToastTextLines {
    QStringList lines;
    // The widest line, by the lines' height together.
    QSizeF size;
};

namespace ToastText {
// Lines no wider than maxWidth, broken between words where the language allows it and inside a
// word (a long path) only where the word alone is wider; as many lines as the text needs.
ToastTextLines wrap(const QString& message, const QFont& font, double maxWidth);
// The corner radius of a capsule this tall: a pill for one line, rounded corners for more.
double cornerRadius(double height, double oneLineHeight);
} // namespace ToastText

} // namespace quillora

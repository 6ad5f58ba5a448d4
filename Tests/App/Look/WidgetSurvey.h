#pragma once

#include <QStringList>

class QWidget;

namespace quillora::test {

// What a person sees of every visible widget of a window, one line each in reading order:
// kind, place, size, texts, tooltip, font, colours and icon. Two windows that show the same
// give the same lines.
QStringList surveyLook(QWidget& window);

// Where the two surveys part, at most `limit` lines of both sides.
QStringList surveyDifferences(const QStringList& live, const QStringList& fresh, int limit = 30);

// Every visible label or button whose text needs more room than it was given (it shows cut or
// elided), every form wider than the scrolling view it fills, and every pair of siblings in one
// layout that overlap; one line each.
QStringList cutTextAndOverlaps(QWidget& window);

} // namespace quillora::test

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
// elided) and every pair of siblings in one layout that overlap; one line each.
QStringList cutTextAndOverlaps(QWidget& window);

// Every visible push button drawn by the platform style as it is: neither its own style sheet nor
// one of an ancestor names it, so it looks like none of the painted controls beside it.
QStringList plainPushButtons(QWidget& window);

} // namespace quillora::test

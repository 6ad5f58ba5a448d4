#pragma once

#include <QStringList>

class QMenu;
class QWidget;

namespace quillora::test {

// What a person sees of every visible widget of a window, one line each in reading order:
// kind, place, size, texts, tooltip, font, colours, icon and whether it has the keyboard focus. Two windows that show
// the same give the same lines.
QStringList surveyLook(QWidget& window);

// Where the two surveys part, at most `limit` lines of both sides.
QStringList surveyDifferences(const QStringList& live, const QStringList& fresh, int limit = 30);

// Every visible label or button whose text needs more room than it was given (it shows cut or
// elided) and every pair of siblings in one layout that overlap; one line each.
QStringList cutTextAndOverlaps(QWidget& window);

// Every form wider than the scrolling view it fills: it reads down, so what sticks out sideways is
// cut at the view's edge; one line each.
QStringList contentWiderThanView(QWidget& window);

// Every visible push button drawn by the platform style as it is: neither its own style sheet nor
// one of an ancestor names it, so it looks like none of the painted controls beside it.
QStringList plainPushButtons(QWidget& window);

// For a widget that paints its own face (the floating panels): every text it draws, with its
// font and box, and a digest of its pixels, one line each in drawing order.
QStringList surveyPaintedLook(QWidget& panel);

// For such a widget: every drawn text that leaves the face, is elided (ends in "…" where the
// catalogue's text in the active language does not), or overlaps another text or a symbol.
// Texts the panel may cut (a status the panel wraps to two lines and then cuts) are let through.
QStringList cutPaintedText(QWidget& panel, const QStringList& mayBeCut = {});

// For a menu: every row whose text and shortcut hint need more room than the row has.
QStringList cutMenuText(QMenu& menu);

} // namespace quillora::test

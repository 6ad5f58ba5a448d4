#include "Widgets/ToastText.h"

#include "Localization/Fonts.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quillora {

namespace {

constexpr QChar wordJoiner(0x2060);

// A path is one word to the reader: the line-breaking rules allow a break after each slash, which
// would leave "~/" at a line's end. A joiner after each slash keeps the path whole unless it alone
// is wider than a line.
QString joinedPaths(const QString& message)
{
    QString joined;
    joined.reserve(message.size() + message.count(u'/'));
    for (const QChar c : message) {
        joined.append(c);
        if (c == u'/')
            joined.append(wordJoiner);
    }
    return joined;
}

} // namespace

ToastTextLines ToastText::wrap(const QString& message, const QFont& font, double maxWidth)
{
    ToastTextLines result;
    const double lineHeight = Fonts::metrics(font).height();
    if (message.isEmpty()) {
        result.size = QSizeF(0, lineHeight);
        return result;
    }
    const QString joined = joinedPaths(message);
    QTextLayout layout(joined, font, Fonts::referenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        const QString text = joined.mid(line.textStart(), line.textLength()).remove(wordJoiner).trimmed();
        result.lines.append(text);
        // Measured as the painter draws the line, which is what has to fit.
        width = std::max(width, Fonts::measureLine(text, font).width());
    }
    layout.endLayout();
    result.size = QSizeF(std::ceil(width), lineHeight * double(result.lines.size()));
    return result;
}

double ToastText::cornerRadius(double height, double oneLineHeight)
{
    return std::min(height, oneLineHeight) / 2;
}

} // namespace quillora

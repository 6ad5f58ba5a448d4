#include "Capture/Selection/CaptureTitle.h"

namespace quillora::CaptureTitle {

QString sanitized(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Line breaks and tabs become blanks so words stay apart; other controls go.
        if (c == u'\n' || c == u'\r' || c == u'\t') {
            clean.append(u' ');
        } else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            clean.append(c);
        }
    }
    clean = clean.trimmed();
    if (clean.size() > maximumLength) {
        clean.truncate(maximumLength);
        // Never leave half of a surrogate pair behind.
        if (!clean.isEmpty() && clean.back().isHighSurrogate()) {
            clean.chop(1);
        }
        clean = clean.trimmed();
    }
    return clean;
}

std::optional<QString> forWindow(const QString& appName, const QString& windowTitle)
{
    const QString app = sanitized(appName);
    if (app.isEmpty()) {
        return std::nullopt;
    }
    const QString title = sanitized(windowTitle);
    return sanitized(title.isEmpty() ? app : app + QStringLiteral(" \u2014 ") + title);
}

} // namespace quillora::CaptureTitle

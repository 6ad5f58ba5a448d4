/*
 * Builds a file name from a template, a title and a date. The date and time are filled in once,
 * then the title is expanded as often as needed, getting shorter until the name fits. Lengths are
 * measured in UTF-8 bytes, not characters, since file systems limit bytes.
 */
#include "Export/ExportFilenameFormatter.h"

#include <QLocale>

namespace quillora::ExportFilenameFormatter {

namespace {

const QString kTitleToken = QStringLiteral("{title}");

int utf8Length(const QString& text)
{
    return int(text.toUtf8().size());
}

// The longest prefix whose UTF-8 form fits in maxBytes, never splitting a surrogate pair.
QString utf8Prefix(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char16_t unit = text.at(end).unicode();
        const bool pair =
            QChar::isHighSurrogate(unit) && end + 1 < text.size() && QChar::isLowSurrogate(text.at(end + 1).unicode());
        // Bytes the character takes in UTF-8: "a" 1, "é" 2, "€" 3, and 4 for a surrogate pair,
        // which also advances two units.
        const int width = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

QString sanitize(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('/'), QLatin1Char('-'));
    result.replace(QLatin1Char(':'), QLatin1Char('-'));
    result.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return result.trimmed();
}

QString format(const QString& nameTemplate, const QString& title, const QDateTime& date)
{
    QString pattern = nameTemplate.trimmed();
    if (pattern.isEmpty())
        pattern = defaultTemplate;

    const QDateTime local = date.toLocalTime();
    // The C locale keeps plain digits whatever the user's language.
    const QLocale posix = QLocale::c();
    const QString dateText = posix.toString(local, QStringLiteral("yyyy-MM-dd"));
    const QString timeText = posix.toString(local, QStringLiteral("HH-mm-ss"));

    // Date and time go in before the title, so a title that contains "{date}" keeps it as text.
    pattern.replace(QStringLiteral("{date}"), dateText);
    pattern.replace(QStringLiteral("{time}"), timeText);

    QString cleanTitle = sanitize(title);
    // Cleans the whole name, since the template may hold slashes or outer spaces of its own.
    const auto expand = [&pattern](const QString& titleText) {
        QString name = pattern;
        name.replace(kTitleToken, titleText);
        return sanitize(name);
    };

    QString result = expand(cleanTitle);
    const qsizetype titleSlots = pattern.count(kTitleToken);
    // Shorten the title first, since it is what makes a name long; cut the name itself only when
    // the template alone is too long.
    while (utf8Length(result) > maximumNameBytes && titleSlots > 0 && !cleanTitle.isEmpty()) {
        const int excess = utf8Length(result) - maximumNameBytes;
        // Rounded up so that each pass removes at least one byte and the loop ends. A name of 260
        // bytes with two title slots is 10 over, so the title loses 5.
        const int cut = int((excess + titleSlots - 1) / titleSlots);
        cleanTitle = utf8Prefix(cleanTitle, std::max(utf8Length(cleanTitle) - cut, 0));
        result = expand(cleanTitle);
    }
    // Cutting may leave a space at the end, hence the second cleaning, which cannot lengthen the
    // name.
    if (utf8Length(result) > maximumNameBytes)
        result = sanitize(utf8Prefix(result, maximumNameBytes));

    // Reached, for example, by the template "{title}" with a blank title.
    if (result.isEmpty())
        return QStringLiteral("Quillora-") + dateText + QLatin1Char('-') + timeText;
    return result;
}

} // namespace quillora::ExportFilenameFormatter

/*
 * Turns a live widget tree into lines of text that tests can compare or print. Both entry points
 * that take a window start from the same filtered list of shown descendants. One describes place,
 * text, font, colours and images and sorts the lines by position, so that two such surveys can be
 * compared line by line. The other measures the room that texts and scrolled forms need against
 * what they got, and intersects the rectangles of widgets laid out together. Sizes are read as
 * they stand, so the window has to be laid out before either is called.
 */
#include "App/Look/WidgetSurvey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace quillora::test {

namespace {

// Shortens an image to the first ten hex digits of its MD5, enough to tell two pictures apart in a
// line of text. A null image gives "-".
QString hashOf(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("-");
    // The hash runs over raw bytes, so the image is first brought to one pixel format. Otherwise
    // the same picture stored in two formats would give two hashes.
    const QImage normal = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(normal.constBits(), normal.sizeInBytes()), QCryptographicHash::Md5)
            .toHex()
            .left(10));
}

QString colour(const QColor& c)
{
    // HexArgb writes the alpha first, as in #80ff0000, so two colours that differ only in opacity
    // give different text.
    return c.name(QColor::HexArgb);
}

// Gives the class name, followed by the object name where one is set, as in QLabel#iconNote.
QString nameOf(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

// Visible to the window and at least partly inside it.
QList<QWidget*> shownWidgets(QWidget& window)
{
    // isVisibleTo asks whether the widget would show if the window did, so a window that is not on
    // screen can be surveyed too. Child dialogs and popups are windows of their own and are left
    // out, as are widgets without any area.
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        shown.append(widget);
    }
    return shown;
}

// Fields, lists and pickers fill their face with the base colour; other widgets never show it.
bool paintsBase(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

// Framed buttons and pickers fill their face with the button colour.
bool paintsButton(const QWidget* widget)
{
    // A flat push button or an auto-raising tool button does not count as framed, so a change of
    // its button colour leaves the survey line unchanged.
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return !push->isFlat();
    if (const auto* tool = qobject_cast<const QToolButton*>(widget))
        return !tool->autoRaise();
    return qobject_cast<const QComboBox*>(widget) != nullptr;
}

QRect placeIn(QWidget& window, const QWidget* widget)
{
    // mapTo needs the window to be an ancestor of the widget. That holds for the widgets from
    // shownWidgets, which are descendants of it.
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// Joins the content and the placeholder of a field with "|", so an empty field with the
// placeholder "Name" gives "|Name" and differs from a field that holds "Name". Kinds not handled
// here give an empty string.
QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text() + QLatin1Char('|') + field->placeholderText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText() + QLatin1Char('|') + edit->placeholderText();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return {};
}

} // namespace

QStringList surveyLook(QWidget& window)
{
    // The place is kept beside the finished text because the sort needs it as numbers. Sorted as
    // text, 100 would come before 20.
    struct Line {
        QRect place;
        QString text;
    };
    std::vector<Line> lines;
    for (QWidget* widget : shownWidgets(window)) {
        const QRect place = placeIn(window, widget);
        const QPalette& p = widget->palette();
        // A font set in points reports a pixel size of -1, so its point size is written instead.
        // Colours the widget does not paint are written as "-", so that a palette difference
        // nobody can see does not make two surveys differ.
        QString line =
            QStringLiteral("%1 @%2,%3 %4x%5 text[%6] tip[%7] font[%8 %9] colours[%10 %11 %12 %13 %14]")
                .arg(nameOf(widget))
                .arg(place.x())
                .arg(place.y())
                .arg(place.width())
                .arg(place.height())
                .arg(textOf(widget), widget->toolTip())
                .arg(widget->font().pixelSize() > 0 ? widget->font().pixelSize() : widget->font().pointSizeF())
                .arg(widget->font().weight())
                // The window colour only where the widget paints it.
                .arg(widget->autoFillBackground() ? colour(p.color(QPalette::Window)) : QStringLiteral("-"),
                     colour(p.color(QPalette::WindowText)), colour(p.color(QPalette::ButtonText)),
                     colour(p.color(QPalette::Text)),
                     paintsBase(widget) ? colour(p.color(QPalette::Base)) : QStringLiteral("-"));
        // Added only for framed buttons and pickers, for the same reason as the "-" entries: an
        // unseen face colour must not count as a difference.
        if (paintsButton(widget))
            line += QStringLiteral(" button[%1]").arg(colour(p.color(QPalette::Button)));
        line += QStringLiteral(" style[%1]").arg(widget->styleSheet());
        // The icon is rendered at the button's own icon size before it is hashed, so a changed
        // icon size can change the hash as well as a changed picture.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->icon().isNull())
            line += QStringLiteral(" icon[%1]").arg(hashOf(button->icon().pixmap(button->iconSize()).toImage()));
        // A label without a pixmap yields a null image and so the entry pixmap[-].
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            line += QStringLiteral(" pixmap[%1]").arg(hashOf(label->pixmap().toImage()));
        lines.push_back({place, line});
    }
    // Sorts by top edge, then left edge, then text, so the order in which the widgets were created
    // does not matter. The top edge is compared to the pixel: a widget at x 200, y 10 comes before
    // one at x 10, y 12. Widgets with the same place are ordered by their text, which leaves only
    // identical lines tied.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        if (a.place.y() != b.place.y())
            return a.place.y() < b.place.y();
        if (a.place.x() != b.place.x())
            return a.place.x() < b.place.x();
        return a.text < b.text;
    });
    QStringList result;
    for (const Line& line : lines)
        result << line.text;
    return result;
}

QStringList surveyDifferences(const QStringList& live, const QStringList& fresh, int limit)
{
    QStringList found;
    const qsizetype count = std::max(live.size(), fresh.size());
    // A differing pair adds two entries, so the bound is twice the limit: with a limit of 30 the
    // loop ends at 60 entries. Lines are paired by index, so one widget missing from a side shifts
    // the lines after it and they are likely to be reported too.
    for (qsizetype i = 0; i < count && found.size() < 2 * limit; ++i) {
        // The shorter list is filled up with "(nothing)", so surplus lines on the other side show
        // as differences.
        const QString a = i < live.size() ? live[i] : QStringLiteral("(nothing)");
        const QString b = i < fresh.size() ? fresh[i] : QStringLiteral("(nothing)");
        if (a == b)
            continue;
        found << QStringLiteral("live:  ") + a << QStringLiteral("fresh: ") + b;
    }
    return found;
}

// Collects messages instead of stopping at the first finding. An empty list means that none of the
// checks found anything.
QStringList cutTextAndOverlaps(QWidget& window)
{
    QStringList found;
    const QList<QWidget*> shown = shownWidgets(window);
    for (QWidget* widget : shown) {
        // Names the widget in the messages. The text is held to 60 characters so that a long
        // paragraph does not swamp the report.
        const QString where = QStringLiteral("%1 \"%2\"").arg(nameOf(widget), textOf(widget).left(60));
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                // A wrapping label can trade width for height, so its height is checked at the
                // width it was given. One pixel of difference is allowed: with a height of 40, a
                // need of 41 passes and 42 is reported.
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height() + 1)
                    found << QStringLiteral("cut: %1 needs %2 px high, has %3")
                                 .arg(where)
                                 .arg(needed)
                                 .arg(label->height());
            } else {
                // Without wrapping the text cannot move to another line, so the size hint is
                // compared in both directions, again with one pixel to spare.
                const QSize needed = label->sizeHint();
                if (needed.width() > label->width() + 1 || needed.height() > label->height() + 1)
                    found << QStringLiteral("cut: %1 needs %2x%3, has %4x%5")
                                 .arg(where)
                                 .arg(needed.width())
                                 .arg(needed.height())
                                 .arg(room.width())
                                 .arg(room.height());
            }
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* tool = qobject_cast<QToolButton*>(widget);
        // An icon-only tool button may carry a text that it does not draw, so its size says
        // nothing about cut text.
        if (button && !button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
            // A button that says it can give way (a key hint it drops) needs only its minimum.
            const QSize minimum = button->minimumSizeHint();
            // boundedTo takes the smaller width and the smaller height. A minimum of 60x24 with a
            // hint of 90x26 needs 60x24. A button that gives no valid minimum is held to its full
            // size hint.
            const QSize needed = minimum.isValid() ? minimum.boundedTo(button->sizeHint()) : button->sizeHint();
            if (needed.width() > button->width() + 1 || needed.height() > button->height() + 1)
                found << QStringLiteral("cut: %1 needs %2x%3, has %4x%5")
                             .arg(where)
                             .arg(needed.width())
                             .arg(needed.height())
                             .arg(button->width())
                             .arg(button->height());
        }
        // A form that fills its scrolling view's width reads down, never sideways: content wider
        // than the view is cut at its edge or needs scrolling across.
        if (auto* scroll = qobject_cast<QScrollArea*>(widget);
            scroll && scroll->widgetResizable() && scroll->widget()
            && scroll->widget()->width() > scroll->viewport()->width())
            found << QStringLiteral("cut: the content of %1 needs %2 px wide, has %3")
                         .arg(where)
                         .arg(scroll->widget()->width())
                         .arg(scroll->viewport()->width());
        // Gathers the direct children that a layout of this widget manages. Children placed by
        // hand, for which indexOf gives -1, may overlap on purpose and are not compared.
        if (QLayout* layout = widget->layout()) {
            QList<QWidget*> laidOut;
            for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (shown.contains(child) && layout->indexOf(child) >= 0)
                    laidOut << child;
            // Widgets in nested layouts of the same widget are siblings too.
            for (QLayout* inner : widget->findChildren<QLayout*>())
                for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (shown.contains(child) && inner->indexOf(child) >= 0 && !laidOut.contains(child))
                        laidOut << child;
            // Starting j after i compares a pair once and never a widget with itself.
            for (qsizetype i = 0; i < laidOut.size(); ++i)
                for (qsizetype j = i + 1; j < laidOut.size(); ++j) {
                    // The geometries are relative to the same parent, so they can be intersected
                    // without mapping.
                    const QRect overlap = laidOut[i]->geometry().intersected(laidOut[j]->geometry());
                    // Both sides of the shared area must exceed one pixel. Two neighbours that
                    // share a single column of pixels, however tall, are not reported.
                    if (overlap.width() > 1 && overlap.height() > 1)
                        found << QStringLiteral("overlap: %1 and %2 in %3")
                                     .arg(nameOf(laidOut[i]), nameOf(laidOut[j]), nameOf(widget));
                }
        }
    }
    return found;
}

} // namespace quillora::test

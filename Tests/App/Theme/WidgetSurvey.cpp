/*
 * Turns what a window shows into lists of plain text lines, so that tests can compare two looks or
 * print what is cut or overlapping. Widget windows are read through shownWidgets(), which feeds
 * the survey and the checks with sizes, fonts, palettes and texts. A painted panel draws its texts
 * itself, so it is rendered into a RecordingDevice whose engine notes texts and pixmaps in place
 * of drawing them. The surveys describe a look and surveyDifferences() compares two such lists;
 * the checks return one line per finding, and an empty list means they found nothing. Geometry is
 * read as it stands at the call, so the window must be laid out and its animations finished
 * before.
 */
#include "App/Theme/WidgetSurvey.h"

#include "Capture/Panels/PaintedPanel.h"
#include "Localization/L10n.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTextEdit>
#include <QTextItem>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>

namespace quillora::test {

namespace {

QString hashOf(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("-");
    // One common format first: the same picture held in two pixel formats has different bytes and
    // would hash differently.
    const QImage normal = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(normal.constBits(), normal.sizeInBytes()), QCryptographicHash::Md5)
            .toHex()
            .left(10));
}

// The alpha is part of the name, so two colours that differ only in transparency do not read as
// equal.
QString colour(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

// Gives the class and, if there is one, the object name, as in "QLabel#uiScaleHint". The class
// comes from the meta object, so a subclass without Q_OBJECT goes by the name of its nearest base
// that has it.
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
    QList<QWidget*> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the widget would show if the window did, so the window itself
        // need not be on screen. Popups and dialogs that are children of the window by ownership
        // only are windows of their own and stay out.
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
    if (const auto* push = qobject_cast<const QPushButton*>(widget))
        return !push->isFlat();
    if (const auto* tool = qobject_cast<const QToolButton*>(widget))
        return !tool->autoRaise();
    return qobject_cast<const QComboBox*>(widget) != nullptr;
}

// The window must be an ancestor of the widget, as mapTo() demands; widgets from shownWidgets()
// are found below the window and meet this.
QRect placeIn(QWidget& window, const QWidget* widget)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// Fields give their value and placeholder joined by a bar, so an empty field with the placeholder
// "Name" reads "|Name" and a change of either shows in a survey. Widgets of other kinds give an
// empty text.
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

// What a painted face draws: its texts with their boxes, and the boxes of its symbols.
struct PaintedText {
    QString text;
    QFont font;
    // In the coordinates of the device, after the painter's transform, so boxes from differently
    // placed painters can be compared.
    QRectF box;
};

// Both lists keep the order of painting.
struct Recording {
    QList<PaintedText> texts;
    QList<QRectF> symbols;
};

// Stands in for a real paint engine and keeps a record only. It claims all features, so that
// QPainter hands over texts and pixmaps untransformed and leaves the transform to updateState().
// begin() and end() must return true, or the painter would not become active.
class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // The state carries only what changed since the last call; the transform has to be kept
        // here because the draw calls come in the painter's own coordinates.
        if (state.state() & QPaintEngine::DirtyTransform)
            transform = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        drawn.symbols.append(transform.mapRect(r));
    }
    // Images are dropped, as are the paths and polygons below. Only drawPixmap() makes a symbol,
    // so shapes behind a text, such as a filled background, do not count as overlapping it.
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    // The point is the start of the baseline, so the box begins one ascent above it: with a
    // baseline at 20, an ascent of 12 and a height of 16 it runs from 8 to 24. Its width is the
    // advance, not the ink.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QFontMetricsF metrics(item.font());
        const double advance = metrics.horizontalAdvance(item.text());
        const QRectF box = transform.mapRect(QRectF(p.x(), p.y() - metrics.ascent(), advance, metrics.height()));
        const QPointF start = transform.map(p);
        // One line in two scripts comes as one item per font (Chinese, then a Latin "…"): it is one text.
        if (!drawn.texts.isEmpty() && QLineF(start, m_lineEnd).length() < 1) {
            // The joined text keeps the font of its first item, while its box grows to hold both.
            // If one item ends at x 40 and the next starts at 40.3 on the same baseline, they
            // become one entry.
            drawn.texts.last().text += item.text();
            drawn.texts.last().box |= box;
        } else {
            drawn.texts.append({item.text(), item.font(), box});
        }
        // Mapped like the start of the next item, so the two stay comparable even if the transform
        // changes between them.
        m_lineEnd = transform.map(p + QPointF(advance, 0));
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    QTransform transform;
    Recording drawn;

private:
    QPointF m_lineEnd{-1e9, -1e9};
};

class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const and yet must hand out an engine that the painter
    // writes to.
    mutable RecordingEngine engine;

protected:
    // A pixel ratio of 1 keeps the recorded boxes in the widget's own units, whatever the screen's
    // ratio, so they can be held against its face.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt reads this one as a whole number, the ratio times a fixed scale, so the scale alone
        // stands for a ratio of 1.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
};

// The texts and symbols the widget paints, in its own coordinates.
Recording record(QWidget& panel)
{
    RecordingDevice device(panel.size());
    // DrawChildren without DrawWindowBackground: the background is not asked for, and an empty
    // region means the whole widget. The record is copied out before the device and its engine go.
    panel.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.engine.drawn;
}

// The face of a panel in its own coordinates: beyond it lies only its shadow.
QRectF faceOf(QWidget& panel)
{
    // Only the size is taken from faceGeometry(); the corner comes from faceOrigin(), since the
    // recorded boxes are in the panel's coordinates.
    if (auto* painted = qobject_cast<PaintedPanel*>(&panel))
        return QRectF(painted->faceOrigin(), painted->faceGeometry().size());
    return QRectF(panel.rect());
}

} // namespace

// The first line holds the panel's size and a hash of its pixels, and one line for each recorded
// text follows in painting order. The hash shows that something changed; the text lines help to
// tell what.
QStringList surveyPaintedLook(QWidget& panel)
{
    QStringList lines;
    lines << QStringLiteral("panel %1x%2 pixels[%3]")
                 .arg(panel.width())
                 .arg(panel.height())
                 .arg(hashOf(panel.grab().toImage()));
    const Recording drawn = record(panel);
    // pixelSize() is -1 for a font set in points, so the point size is printed then. Boxes are
    // rounded to whole pixels, which keeps tiny fractions out of a comparison.
    for (const PaintedText& text : drawn.texts)
        lines << QStringLiteral("text[%1] font[%2 %3] @%4,%5 %6x%7")
                     .arg(text.text)
                     .arg(text.font.pixelSize() > 0 ? text.font.pixelSize() : text.font.pointSizeF())
                     .arg(text.font.weight())
                     .arg(std::lround(text.box.x()))
                     .arg(std::lround(text.box.y()))
                     .arg(std::lround(text.box.width()))
                     .arg(std::lround(text.box.height()));
    return lines;
}

// Holds each recorded text against three rules: its box stays on the face, it is not elided unless
// that is expected, and it covers no other text or symbol. The entries of mayBeCut are whole texts
// that the panel is allowed to shorten.
QStringList cutPaintedText(QWidget& panel, const QStringList& mayBeCut)
{
    const auto cutFromAllowed = [&](const QString& text) {
        // Takes off the ellipsis and looks for the rest anywhere in an allowed text, not just at
        // its start, because the cut line of a wrapped text begins in the middle. "slowly to the…"
        // thus passes for "Scroll slowly to the end". simplified() turns line breaks of the whole
        // text into blanks first.
        const QString kept = text.trimmed().chopped(1).trimmed();
        return std::any_of(mayBeCut.begin(), mayBeCut.end(),
                           [&](const QString& whole) { return whole.simplified().contains(kept); });
    };
    // Some texts end in an ellipsis on purpose, so one that equals a whole catalogue entry is not
    // taken for cut. The set is built on each call, since the texts depend on the language. The
    // cast needs the keys to run from 0 to count - 1 without gaps.
    std::set<QString> catalogue;
    for (std::size_t key = 0; key < L10nKeys::count; ++key)
        catalogue.insert(L10n::t(static_cast<L10nKey>(key)));
    // Half a pixel of slack on each side, so that fractions in the font metrics do not count as
    // leaving the face.
    const QRectF face = faceOf(panel).adjusted(-0.5, -0.5, 0.5, 0.5);
    const Recording drawn = record(panel);
    QStringList found;
    for (qsizetype i = 0; i < drawn.texts.size(); ++i) {
        const PaintedText& text = drawn.texts[i];
        const QString where = QStringLiteral("\"%1\"").arg(text.text);
        if (!face.contains(text.box))
            found << QStringLiteral("cut: %1 at %2,%3 %4x%5 leaves the face %6x%7")
                         .arg(where)
                         .arg(text.box.x())
                         .arg(text.box.y())
                         .arg(text.box.width())
                         .arg(text.box.height())
                         .arg(face.width())
                         .arg(face.height());
        // With "Save as…" in the catalogue, that text passes while "Save a…" is reported, unless
        // mayBeCut covers it.
        if (text.text.trimmed().endsWith(QChar(0x2026)) && !catalogue.contains(text.text.trimmed())
            && !cutFromAllowed(text.text))
            found << QStringLiteral("cut: %1 is elided").arg(where);
        // Starting after i reports each pair once. Boxes span the full font height, so stacked
        // lines may share a little: boxes from 8 to 24 and from 22 to 38 overlap by 2 and pass,
        // while 2.5 would be reported.
        for (qsizetype j = i + 1; j < drawn.texts.size(); ++j) {
            const QRectF overlap = text.box.intersected(drawn.texts[j].box);
            if (overlap.width() > 1 && overlap.height() > 2)
                found << QStringLiteral("overlap: %1 and \"%2\"").arg(where, drawn.texts[j].text);
        }
        for (const QRectF& symbol : drawn.symbols) {
            const QRectF overlap = text.box.intersected(symbol);
            if (overlap.width() > 1 && overlap.height() > 2)
                found << QStringLiteral("overlap: %1 and a symbol at %2,%3").arg(where).arg(symbol.x()).arg(symbol.y());
        }
    }
    return found;
}

// Measures every visible row in the menu's own font and goes down into submenus. The menu must
// already have its size, as the rows are read from actionGeometry().
QStringList cutMenuText(QMenu& menu)
{
    QStringList found;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QStyleOptionMenuItem option;
        option.initFrom(&menu);
        const QFontMetrics metrics(menu.font());
        // A tab parts the label from its shortcut hint; both stand in the same row, so their
        // widths are added.
        const QStringList parts = action->text().split(QLatin1Char('\t'));
        int needed = 0;
        for (const QString& part : parts)
            needed += metrics.horizontalAdvance(QString(part).replace(QStringLiteral("&&"), QStringLiteral("&")));
        // Room for the text and the hint: the row less the check or icon column and the arrow.
        const QRect row = menu.actionGeometry(action);
        // One icon width is taken off for each side: a row of 200 with icons of 16 leaves 168.
        const int room = row.width() - 2 * menu.style()->pixelMetric(QStyle::PM_SmallIconSize, &option, &menu);
        if (needed > room)
            found
                << QStringLiteral("cut: menu row \"%1\" needs %2 px, has %3").arg(action->text()).arg(needed).arg(room);
        if (QMenu* submenu = action->menu()) {
            // A submenu that was never opened has neither its final font nor its size, so both are
            // settled before its rows are measured.
            submenu->ensurePolished();
            submenu->adjustSize();
            found << cutMenuText(*submenu);
        }
    }
    return found;
}

// Writes one line per shown widget, with its place, texts, font, colours, style sheet and images.
// Colours that a widget does not paint are written as "-" or left out, so a palette entry nobody
// sees makes no difference between two surveys.
QStringList surveyLook(QWidget& window)
{
    // The place is kept beside the text so that the sorting compares numbers, not digits in a
    // string.
    struct Line {
        QRect place;
        QString text;
    };
    std::vector<Line> lines;
    for (QWidget* widget : shownWidgets(window)) {
        const QRect place = placeIn(window, widget);
        const QPalette& p = widget->palette();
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
        if (paintsButton(widget))
            line += QStringLiteral(" button[%1]").arg(colour(p.color(QPalette::Button)));
        line += QStringLiteral(" style[%1]").arg(widget->styleSheet());
        // Rendered at the button's own icon size, so the hash also changes when the same icon is
        // shown larger.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->icon().isNull())
            line += QStringLiteral(" icon[%1]").arg(hashOf(button->icon().pixmap(button->iconSize()).toImage()));
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            line += QStringLiteral(" pixmap[%1]").arg(hashOf(label->pixmap().toImage()));
        // The keyboard focus shows as a ring on most controls.
        if (widget == window.focusWidget())
            line += QStringLiteral(" focus");
        lines.push_back({place, line});
    }
    // Reading order, top to bottom and then left to right, with the text to settle ties. The
    // result does not depend on the order in which the children were created, which may differ
    // between two windows that look the same.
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

// Compares line by line at the same index, so one added widget shifts the lines after it and these
// may be reported too. The shorter list is filled up with "(nothing)".
QStringList surveyDifferences(const QStringList& live, const QStringList& fresh, int limit)
{
    QStringList found;
    const qsizetype count = std::max(live.size(), fresh.size());
    // Each difference adds two entries, so a limit of 3 stops at 6 lines.
    for (qsizetype i = 0; i < count && found.size() < 2 * limit; ++i) {
        const QString a = i < live.size() ? live[i] : QStringLiteral("(nothing)");
        const QString b = i < fresh.size() ? fresh[i] : QStringLiteral("(nothing)");
        if (a == b)
            continue;
        found << QStringLiteral("live:  ") + a << QStringLiteral("fresh: ") + b;
    }
    return found;
}

// Compares the size each label, line edit and button needs with the size it has, then looks for
// overlaps among the children a layout has placed. Most comparisons allow one pixel for rounding.
QStringList cutTextAndOverlaps(QWidget& window)
{
    QStringList found;
    const QList<QWidget*> shown = shownWidgets(window);
    for (QWidget* widget : shown) {
        const QString where = QStringLiteral("%1 \"%2\"").arg(nameOf(widget), textOf(widget).left(60));
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                // A wrapped label adapts to its width, so only the height at the present width
                // tells whether lines are lost; its size hint may assume another width.
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height() + 1)
                    found << QStringLiteral("cut: %1 needs %2 px high, has %3")
                                 .arg(where)
                                 .arg(needed)
                                 .arg(label->height());
            } else {
                // The hint includes the label's margins, so it is held against the whole label and
                // not its contents rectangle.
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
        if (auto* field = qobject_cast<QLineEdit*>(widget);
            field && !(field->text().isEmpty() ? field->placeholderText() : field->text()).isEmpty()) {
            // A line edit keeps two pixels each side of its text and, with a frame, the frame's. Its
            // text must show whole too: a field showing only the tail of its value hides the rest.
            const bool placeholder = field->text().isEmpty();
            const QMargins margins = field->textMargins();
            const int frame = field->hasFrame() ? 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            // With a width of 200, no text margins and a frame of 1 on each side, the room is 200
            // - 2 - 4 = 194.
            const int room = field->width() - margins.left() - margins.right() - frame - 4;
            const int needed =
                field->fontMetrics().horizontalAdvance(placeholder ? field->placeholderText() : field->text());
            if (needed > room)
                found << QStringLiteral("cut: %1 %2 needs %3 px, has %4")
                             .arg(where, placeholder ? QStringLiteral("placeholder") : QStringLiteral("text"))
                             .arg(needed)
                             .arg(room);
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* tool = qobject_cast<QToolButton*>(widget);
        // An icon-only tool button may carry a text that it does not draw, so that text cannot be
        // cut.
        if (button && !button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
            // A button that says it can give way (a key hint it drops) needs only its minimum.
            const QSize minimum = button->minimumSizeHint();
            // A widget without a minimum of its own reports an invalid size of -1; bounding by
            // that would make every button pass, so the size hint stands in.
            QSize needed = minimum.isValid() ? minimum.boundedTo(button->sizeHint()) : button->sizeHint();
            // One whose text breaks onto lines needs the height of its lines at its width.
            if (button->hasHeightForWidth())
                needed.setHeight(button->heightForWidth(button->width()));
            if (needed.width() > button->width() + 1 || needed.height() > button->height() + 1)
                found << QStringLiteral("cut: %1 needs %2x%3, has %4x%5")
                             .arg(where)
                             .arg(needed.width())
                             .arg(needed.height())
                             .arg(button->width())
                             .arg(button->height());
        }
        if (QLayout* layout = widget->layout()) {
            // Only children that a layout manages are compared. Widgets placed by hand, such as
            // one laid over others, may cover them on purpose.
            QList<QWidget*> laidOut;
            for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (shown.contains(child) && layout->indexOf(child) >= 0)
                    laidOut << child;
            // Widgets in nested layouts of the same widget are siblings too.
            for (QLayout* inner : widget->findChildren<QLayout*>())
                for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (shown.contains(child) && inner->indexOf(child) >= 0 && !laidOut.contains(child))
                        laidOut << child;
            for (qsizetype i = 0; i < laidOut.size(); ++i)
                for (qsizetype j = i + 1; j < laidOut.size(); ++j) {
                    // All of them are direct children of one widget, so their geometries share the
                    // same coordinates.
                    const QRect overlap = laidOut[i]->geometry().intersected(laidOut[j]->geometry());
                    if (overlap.width() > 1 && overlap.height() > 1)
                        found << QStringLiteral("overlap: %1 and %2 in %3")
                                     .arg(nameOf(laidOut[i]), nameOf(laidOut[j]), nameOf(widget));
                }
        }
    }
    return found;
}

// Lists the push buttons that have no style sheet of their own and are not named in the sheet of
// any ancestor.
QStringList plainPushButtons(QWidget& window)
{
    QStringList found;
    for (QWidget* widget : shownWidgets(window)) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (!button || !button->styleSheet().isEmpty())
            continue;
        bool styled = false;
        // The climb goes on past the given window to the topmost parent, since sheets apply
        // downwards. For a button named "back" it looks for "#back". Nameless buttons must be
        // ruled out, or they would look for a bare "#", which any id selector or hex colour
        // contains.
        for (QWidget* up = button->parentWidget(); up && !styled; up = up->parentWidget())
            styled =
                !button->objectName().isEmpty() && up->styleSheet().contains(QLatin1Char('#') + button->objectName());
        if (!styled)
            found << QStringLiteral("plain: %1 \"%2\"").arg(nameOf(button), button->text());
    }
    return found;
}

// A shown horizontal scroll bar, its own or one laid over it, reaches what the view does not show.
static bool scrollsSideways(const QScrollArea& scroll)
{
    if (scroll.horizontalScrollBar()->isVisible())
        return true;
    // The area's own bars sit inside a container widget, so a search among direct children finds
    // those laid over it. Such a bar also needs a range, as it may be visible with nothing to
    // scroll.
    for (const QScrollBar* bar : scroll.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->orientation() == Qt::Horizontal && bar->isVisible() && bar->maximum() > bar->minimum())
            return true;
    return false;
}

QStringList contentWiderThanView(QWidget& window)
{
    QStringList found;
    for (QWidget* widget : shownWidgets(window)) {
        // Resizable content follows the width of the view and ends up wider only if its minimum
        // does not fit. Content that keeps a size of its own is not judged.
        auto* scroll = qobject_cast<QScrollArea*>(widget);
        if (scroll && scroll->widgetResizable() && scroll->widget()
            && scroll->widget()->width() > scroll->viewport()->width() && !scrollsSideways(*scroll))
            found << QStringLiteral("cut: the content of %1 needs %2 px wide, has %3")
                         .arg(nameOf(scroll))
                         .arg(scroll->widget()->width())
                         .arg(scroll->viewport()->width());
    }
    return found;
}

} // namespace quillora::test

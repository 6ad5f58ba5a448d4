/*
 * Shows one message at a time in a click-through pill that goes away by itself. show() removes the
 * previous toast, stores the new content, opens the panel and schedules dismiss(). The layout
 * functions measure the wrapped text, and both place() and paint() use them with the same m_scale,
 * so the lines drawn match the room made for them. place() has to run before painting, because it
 * sets the scale, size and radius that paint() reads.
 */
#include "Capture/Panels/FloatingToastController.h"

#include "Capture/Panels/PaintedPanel.h"
#include "Platform/DisplaySource.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/FloatingPanel.h"
#include "Widgets/SymbolImage.h"
#include "Widgets/ViewColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillora {

namespace {

constexpr double padding = 14;
constexpr double iconGap = 8;
constexpr double minimumHeight = 38;

QFont messageFont(double uiScale)
{
    return quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, uiScale);
}

double iconSize(bool hasSwatch, double uiScale)
{
    // The swatch keeps the fixed 14 points that paint() draws, while the symbol grows with the
    // text.
    return hasSwatch ? 14 : 16 * uiScale;
}

// The widest line: 420 points in all, growing with the interface scale above 1.
double textRoom(bool hasSwatch, double uiScale)
{
    // At scale 1 a symbol leaves 420 - (14 + 16 + 8 + 14) = 368 points for text and a swatch 370.
    // Scales below 1 still start from 420.
    return 420.0 * std::max(uiScale, 1.0) - (padding + iconSize(hasSwatch, uiScale) + iconGap + padding);
}

} // namespace

ToastTextLines FloatingToastLayout::textLines(const QString& message, bool hasSwatch, double uiScale)
{
    return ToastText::wrap(message, messageFont(uiScale), textRoom(hasSwatch, uiScale));
}

QSizeF FloatingToastLayout::fittingSize(const QString& message, bool hasSwatch, double uiScale)
{
    const ToastTextLines text = textLines(message, hasSwatch, uiScale);
    const double textWidth = text.lines.size() > 1 ? textRoom(hasSwatch, uiScale) : text.size.width();
    const double icon = iconSize(hasSwatch, uiScale);
    return QSizeF(padding + icon + iconGap + textWidth + padding, std::max(text.size.height(), icon) + 18);
}

Rect FloatingToastLayout::panelRect(const Rect& area, QSizeF fitting)
{
    // A fitting size of 152 by 38 becomes 180 by 38 through the minimum width. In a 1920 by 1080
    // area at the origin it lands at x = 960 - 90 = 870, y = 1080 - 46 - 38 = 996.
    const double width = std::max(std::ceil(fitting.width()) + 8, 180.0);
    const double height = std::max(std::ceil(fitting.height()), minimumHeight);
    return Rect(area.midX() - width / 2, area.maxY() - 46 - height, width, height);
}

double FloatingToastLayout::cornerRadius(double panelHeight, double uiScale)
{
    // Repeats the height steps of fittingSize() and panelRect() for a single line, so a change to
    // the 18 points of vertical padding has to be made in both places.
    const double oneLine =
        std::max(std::ceil(std::max(Fonts::metrics(messageFont(uiScale)).height(), iconSize(false, uiScale)) + 18),
                 minimumHeight);
    return ToastText::cornerRadius(panelHeight, oneLine);
}

FloatingToastController::FloatingToastController(DisplaySource& displays, Scheduler& scheduler,
                                                 const CompositorDetector& compositor, DesktopWindows& desktop,
                                                 std::function<double()> uiScale)
    : FloatingPanelHost(displays, compositor, desktop)
    , m_scheduler(scheduler)
    , m_uiScale(std::move(uiScale))
{
}

FloatingToastController::~FloatingToastController()
{
    dismiss();
}

void FloatingToastController::dismiss()
{
    // The timer goes together with its panel; left running, it would take down the next toast too
    // early.
    m_scheduler.cancel(m_dismissTask);
    m_dismissTask = Scheduler::noTask;
    PaintedPanel::discard(m_panel);
}

void FloatingToastController::place()
{
    m_scale = m_uiScale ? m_uiScale() : 1.0;
    const QSizeF fitting = FloatingToastLayout::fittingSize(m_message.text(), m_swatch.has_value(), m_scale);
    const Rect frame = FloatingToastLayout::panelRect(m_area, fitting);
    // Taken from the window geometry, in whole pixels, rather than from the fractional layout, so
    // the shape and the painting fit the real window. The radius below depends on this height.
    m_size = Displays::windowGeometry(frame).size();
    m_radius = FloatingToastLayout::cornerRadius(m_size.height(), m_scale);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_size)), m_radius, m_radius);
    placePanel(frame, shape, PaintedPanel::windowShadow());
}

void FloatingToastController::paint(QPainter& p) const
{
    const QSize size = m_size;
    const QRectF capsule = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    // The outline is inset by half the pen, and the radius shrinks by the same 0.5 to stay
    // parallel to the panel's edge.
    const double radius = std::max(m_radius - 0.5, 0.0);
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.94);
    // Success takes the accent colour for its border, though its symbol keeps the kind's own
    // colour.
    const QColor border =
        QuilloraTheme::withOpacity(m_kind == ToastKind::success ? QuilloraTheme::color(QuilloraTheme::ColorRole::accent)
                                                                : ToastKinds::colour(m_kind),
                                   0.55);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(capsule, radius, radius);
    const QString message = m_message.text();
    const ToastTextLines text = FloatingToastLayout::textLines(message, m_swatch.has_value(), m_scale);
    const QSizeF fitting = FloatingToastLayout::fittingSize(message, m_swatch.has_value(), m_scale);
    const double icon = iconSize(m_swatch.has_value(), m_scale);
    // The panel can be wider than its content, so symbol and text are centred as one block: a
    // fitting width of 152 in a 180-point panel gives 152 - 28 = 124, and x starts at 28.
    const double contentWidth = std::min(fitting.width(), capsule.width()) - 2 * padding;
    double x = (size.width() - contentWidth) / 2;
    const double midY = size.height() / 2.0;
    if (m_swatch) {
        p.setBrush(*m_swatch);
        QPen rim(QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent), 0.85), 1.2);
        p.setPen(rim);
        p.drawEllipse(QRectF(x, midY - 7, 14, 14));
    } else {
        p.drawPixmap(QPointF(x, midY - icon / 2),
                     SymbolImage::pixmap(ToastKinds::symbolName(m_kind), icon, ToastKinds::colour(m_kind)));
    }
    x += icon + iconGap;
    p.setFont(messageFont(m_scale));
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    // Every line whole: the layout made the panel wide and tall enough for them.
    const double lineHeight = text.lines.isEmpty() ? 0 : text.size.height() / double(text.lines.size());
    // Centres the block of lines on the same middle as the symbol, however many lines there are.
    double y = midY - text.size.height() / 2;
    for (const QString& line : text.lines) {
        p.drawText(QRectF(x, y, size.width() - x, lineHeight), Qt::AlignVCenter | Qt::AlignLeft, line);
        y += lineHeight;
    }
}

void FloatingToastController::show(const Wording& message, std::optional<QColor> swatchColor, double duration,
                                   ToastKind kind)
{
    // Comes first, so the old panel and timer are gone before openPanel() and schedule() replace
    // m_panel and m_dismissTask.
    dismiss();
    m_message = message;
    m_swatch = swatchColor;
    m_kind = kind;

    QPointer<FloatingToastController> self(this);
    PaintedPanel::Hooks hooks;
    hooks.paint = [self](QPainter& p) {
        if (self)
            self->paint(p);
    };
    hooks.look = [self] {
        if (self)
            self->place();
    };
    // Beyond the window manager, like the overlay, so that it can stay above the overlay's panels.
    openPanel(std::move(hooks), true, true);
    // The duration is in seconds and is rounded to whole milliseconds: 1.5 becomes 1500.
    m_dismissTask = m_scheduler.schedule(std::chrono::milliseconds(std::llround(duration * 1000)), this, [self] {
        if (self) {
            // This task has already fired, so its id is forgotten before dismiss() would cancel
            // it.
            self->m_dismissTask = Scheduler::noTask;
            self->dismiss();
        }
    });
}

} // namespace quillora

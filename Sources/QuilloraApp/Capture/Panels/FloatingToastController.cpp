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

QFont messageFont(double uiScale)
{
    return quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, uiScale);
}

} // namespace

QSizeF FloatingToastLayout::fittingSize(const QString& message, bool hasSwatch, double uiScale)
{
    const QSizeF text = Fonts::measureLine(message, messageFont(uiScale));
    const double icon = hasSwatch ? 14 : 16 * uiScale;
    const double width = 14 + icon + 8 + text.width() + 14;
    const double height = std::max(text.height(), icon) + 18;
    // The 420 by 48 points a message fits in grow with the interface scale above 1, as its text does.
    const double grown = std::max(uiScale, 1.0);
    return QSizeF(std::min(width, 420.0 * grown), std::min(height, 48.0 * grown));
}

Rect FloatingToastLayout::panelRect(const Rect& area, QSizeF fitting)
{
    const double width = std::max(std::ceil(fitting.width()) + 8, 180.0);
    const double height = std::max(std::ceil(fitting.height()), 38.0);
    return Rect(area.midX() - width / 2, area.maxY() - 46 - height, width, height);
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
    m_scheduler.cancel(m_dismissTask);
    m_dismissTask = Scheduler::noTask;
    PaintedPanel::discard(m_panel);
}

void FloatingToastController::place()
{
    m_scale = m_uiScale ? m_uiScale() : 1.0;
    const QSizeF fitting = FloatingToastLayout::fittingSize(m_message.text(), m_swatch.has_value(), m_scale);
    const Rect frame = FloatingToastLayout::panelRect(m_area, fitting);
    m_size = Displays::windowGeometry(frame).size();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_size)), m_size.height() / 2.0, m_size.height() / 2.0);
    placePanel(frame, shape, PaintedPanel::windowShadow());
}

void FloatingToastController::paint(QPainter& p) const
{
    const QSize size = m_size;
    const QRectF capsule = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.94);
    const QColor border =
        QuilloraTheme::withOpacity(m_kind == ToastKind::success ? QuilloraTheme::color(QuilloraTheme::ColorRole::accent)
                                                                : ToastKinds::colour(m_kind),
                                   0.55);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(capsule, radius, radius);
    const QFont font = messageFont(m_scale);
    const QString message = m_message.text();
    const QSizeF text = Fonts::measureLine(message, font);
    const double icon = m_swatch ? 14 : 16 * m_scale;
    const double contentWidth = std::min(icon + 8 + text.width(), capsule.width() - 28);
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
    x += icon + 8;
    p.setFont(font);
    p.setPen(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    const QRectF textRect(x, 0, size.width() - x - 14, size.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font).elidedText(message, Qt::ElideRight, textRect.width()));
}

void FloatingToastController::show(const Wording& message, std::optional<QColor> swatchColor, double duration,
                                   ToastKind kind)
{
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
    m_dismissTask = m_scheduler.schedule(std::chrono::milliseconds(std::llround(duration * 1000)), this, [self] {
        if (self) {
            self->m_dismissTask = Scheduler::noTask;
            self->dismiss();
        }
    });
}

} // namespace quillora

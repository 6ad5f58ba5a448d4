#include "Editor/Views/ToastCapsule.h"

#include "Localization/Fonts.h"
#include "Theme/Icons.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ToastText.h"
#include "Widgets/ViewColors.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <algorithm>
#include <optional>

namespace quillora {

namespace {

constexpr int sidePadding = 14;
constexpr int verticalPadding = 8;
constexpr int iconGap = 6;
// Room kept between the capsule and the sides of the canvas area.
constexpr int areaMargin = 16;
// The widest capsule at scale 1, growing with the scale above it.
constexpr double widest = 520;

} // namespace

ToastCapsule::ToastCapsule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, verticalPadding, sidePadding, verticalPadding);
    row->setSpacing(iconGap);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("toastSymbol"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("toastText"));
    // A file name is shown as it is, never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    applyLook();
    hide();
}

void ToastCapsule::setUiScale(double scale)
{
    if (scale == m_uiScale)
        return;
    m_uiScale = scale;
    applyLook();
    if (isVisible()) {
        finishAnimation();
        place();
    }
}

void ToastCapsule::applyLook()
{
    m_text->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, m_uiScale));
    ViewColors::setTextColor(m_text, QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent));
    m_icon->setPixmap(Icons::named(ToastKinds::symbolName(m_kind), iconPixels(QuilIconSize::compact, m_uiScale),
                                   ToastKinds::colour(m_kind), devicePixelRatioF()));
    // The rim is painted in the kind's colour.
    update();
}

void ToastCapsule::setMessage(const std::optional<QString>& message, ToastKind kind)
{
    if (!message) {
        finishAnimation();
        hide();
        return;
    }
    const bool wasShown = isVisible();
    if (wasShown && m_message == *message && m_kind == kind)
        return;
    finishAnimation();
    m_kind = kind;
    applyLook();
    const QRect before = geometry();
    m_message = *message;
    place();
    show();
    raise();
    auto* group = new QParallelAnimationGroup(this);
    if (wasShown) {
        // The same capsule takes the new text: it resizes about its centre as the text fades in.
        auto* fadeIn = new QGraphicsOpacityEffect(m_text);
        m_text->setGraphicsEffect(fadeIn);
        auto* fade = new QPropertyAnimation(fadeIn, "opacity", group);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        auto* resize = new QPropertyAnimation(this, "geometry", group);
        resize->setStartValue(before);
        resize->setEndValue(geometry());
    } else {
        // Comes in from the bottom edge as it fades in.
        auto* effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", group);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        auto* slide = new QPropertyAnimation(this, "pos", group);
        slide->setStartValue(pos() + QPoint(0, height()));
        slide->setEndValue(pos());
    }
    for (int i = 0; i < group->animationCount(); ++i) {
        auto* animation = static_cast<QPropertyAnimation*>(group->animationAt(i));
        animation->setDuration(Motion::toast);
        animation->setEasingCurve(Motion::easeInOut());
    }
    m_animation = group;
    connect(group, &QAbstractAnimation::finished, this, &ToastCapsule::dropEffects);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool ToastCapsule::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

// Jumps a running animation to its end, so the next one starts from where the capsule rests.
void ToastCapsule::finishAnimation()
{
    if (!m_animation)
        return;
    m_animation->setCurrentTime(m_animation->totalDuration());
    m_animation->stop();
    dropEffects();
}

// An effect left on the capsule while its text gets one of its own would nest the two, which Qt
// cannot paint; at rest the capsule needs none.
void ToastCapsule::dropEffects()
{
    setGraphicsEffect(nullptr);
    m_text->setGraphicsEffect(nullptr);
}

QString ToastCapsule::message() const
{
    return isVisible() ? m_message : QString();
}

QStringList ToastCapsule::lines() const
{
    return m_text->text().split(u'\n');
}

void ToastCapsule::wrapText()
{
    double room = widest * std::max(m_uiScale, 1.0);
    if (const QWidget* area = parentWidget())
        room = std::min(room, double(area->width() - 2 * areaMargin));
    room -= 2 * sidePadding + m_icon->sizeHint().width() + iconGap;
    const ToastTextLines text = ToastText::wrap(m_message, m_text->font(), std::max(room, 1.0));
    m_text->setText(text.lines.join(u'\n'));
}

void ToastCapsule::place()
{
    wrapText();
    adjustSize();
    if (QWidget* area = parentWidget())
        move((area->width() - width()) / 2, area->height() - height() - 14);
}

void ToastCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = QuilloraTheme::withOpacity(QuilloraTheme::color(QuilloraTheme::ColorRole::scrim), 0.92);
    const QColor border =
        QuilloraTheme::withOpacity(m_kind == ToastKind::success ? QuilloraTheme::color(QuilloraTheme::ColorRole::accent)
                                                                : ToastKinds::colour(m_kind),
                                   0.45);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    const double oneLine =
        2 * verticalPadding + std::max(double(m_text->fontMetrics().height()), double(m_icon->sizeHint().height()));
    const double radius = ToastText::cornerRadius(r.height(), oneLine - 1);
    p.drawRoundedRect(r, radius, radius);
}

} // namespace quillora

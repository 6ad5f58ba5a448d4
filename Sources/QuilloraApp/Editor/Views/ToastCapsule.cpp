#include "Editor/Views/ToastCapsule.h"

#include "Editor/Views/ToolbarIcons.h"
#include "Support/Fonts.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace quillora {

ToastCapsule::ToastCapsule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setPixmap(toolbarIcon(QStringLiteral("checkmark.circle.fill"), 13, QuilloraTheme::popColor()).pixmap(13, 13));
    m_text = new QLabel(this);
    m_text->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, 1));
    m_text->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(m_icon);
    row->addWidget(m_text);
    hide();
}

void ToastCapsule::setMessage(const std::optional<QString>& message)
{
    if (!message) {
        hide();
        return;
    }
    m_text->setText(*message);
    adjustSize();
    place();
    show();
    raise();
}

QString ToastCapsule::message() const
{
    return isVisible() ? m_text->text() : QString();
}

void ToastCapsule::place()
{
    if (QWidget* area = parentWidget())
        move((area->width() - width()) / 2, area->height() - height() - 14);
}

void ToastCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = QuilloraTheme::inkPlumColor();
    fill.setAlphaF(0.92f);
    QColor border = QuilloraTheme::accentColor();
    border.setAlphaF(0.45f);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace quillora

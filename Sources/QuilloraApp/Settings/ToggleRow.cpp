/*
 * Lays out a wrapping title beside a check box and passes clicks on the title to the box, so both
 * ways of toggling end in the box's own signals.
 */
#include "Settings/ToggleRow.h"

#include "Widgets/CheckBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace quillora {

ToggleRow::ToggleRow(const char* boxName, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_box(new CheckBox(QString(), this))
{
    m_box->setCursor(Qt::PointingHandCursor);
    m_box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_title->setWordWrap(true);
    // A QLabel has no click signal, so the row watches the title's mouse events itself.
    m_title->installEventFilter(this);
    m_box->setObjectName(QLatin1String(boxName));
    layout->addWidget(m_title, 1);
    layout->addWidget(m_box, 0, Qt::AlignVCenter);
}

void ToggleRow::setText(const QString& text)
{
    m_title->setText(text);
    // The box is made with an empty text, so assistive tools need the title as its name.
    m_box->setAccessibleName(text);
}

bool ToggleRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_box->isEnabled()) {
        // Acts as a press on the box would; a disabled box is left alone by the check above.
        m_box->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillora

/*
 * Shows a slim bar with the number of items in the capture library, and asks for the tray when
 * clicked. The button and a click on the bar do the same thing: they set showCaptureTray on the
 * session's view state, and the bar does not hide itself. refresh rewrites the texts, font and
 * title colour at construction, when the library's items change and on applyLook.
 */
#include "Editor/PreviewBar/CollapsedTrayBar.h"

#include "Actions/EditorCommandKeys.h"
#include "Editor/Commands/EditorCommand.h"
#include "Editor/Session/EditorSession.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Storage/CaptureLibraryStore.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace quillora {

CollapsedTrayBar::CollapsedTrayBar(EditorSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("collapsedTrayBar"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 6);
    row->setSpacing(10);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("collapsedTrayTitle"));
    row->addWidget(m_title);
    row->addStretch(1);
    m_show = new QToolButton(this);
    m_show->setObjectName(QStringLiteral("collapsedTrayShow"));
    m_show->setAutoRaise(true);
    m_show->setFixedSize(22, 22);
    m_show->setText(QStringLiteral("▴"));
    connect(m_show, &QToolButton::clicked, this, [this] { m_session.view().setShowCaptureTray(true); });
    row->addWidget(m_show);
    connect(&session.library(), &CaptureLibraryStore::itemsChanged, this, &CollapsedTrayBar::refresh);
    refresh();
}

void CollapsedTrayBar::refresh()
{
    m_title->setText(L10n::t(L10nKey::trayTitle, {{QStringLiteral("count"), m_session.library().items().size()}}));
    ViewColors::setTextColor(m_title, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    m_title->setFont(
        quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, m_session.settings().uiScale()));
    // Also the accessible name, as the button's own text is just an arrow.
    const QString show = EditorCommand::toolTipFor(L10n::t(L10nKey::editorShowTray), EditorCommandKeys::captureTray);
    m_show->setToolTip(show);
    m_show->setAccessibleName(show);
}

void CollapsedTrayBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The bar gets the release even when the pointer has left it, so the rectangle test lets the
    // user drag off to cancel. Clicks on the title label pass through to the bar, while the button
    // handles its own.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_session.view().setShowCaptureTray(true);
}

void CollapsedTrayBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryChrome));
    // Drawn second, over the fill, as a one-pixel line along the top edge.
    painter.fillRect(QRect(0, 0, width(), 1), QuilloraTheme::color(QuilloraTheme::ColorRole::divider));
}

void CollapsedTrayBar::applyLook()
{
    refresh();
}

} // namespace quillora

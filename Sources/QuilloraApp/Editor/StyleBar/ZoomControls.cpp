/*
 * Builds a row of two icon buttons around a read-out and keeps it in step with the session's view.
 * Clicks only call the view; the read-out changes when refresh next runs, which also renews icons,
 * font and colours for the current scale and theme.
 */
#include "Editor/StyleBar/ZoomControls.h"

#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/StyleSheets.h"

#include <QToolButton>

namespace quillora {

namespace {

QToolButton* zoomButton(QWidget* parent, const QString& objectName, const QString& glyph, const QString& symbol)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // A tool button in its default style draws its text only while it has no icon, so the glyph
    // shows until refresh sets one.
    button->setText(glyph);
    button->setFixedSize(22, 22);
    // Kept on the button so that refresh can make the icon again in a new size or colour with one
    // loop for both buttons.
    button->setProperty("symbol", symbol);
    return button;
}

} // namespace

ZoomControls::ZoomControls(EditorSession& session, QWidget* parent) : OptionPanel(session, 4, parent)
{
    setObjectName(QStringLiteral("zoomControls"));
    m_out = zoomButton(this, QStringLiteral("zoomOut"), QStringLiteral("−"), QStringLiteral("minus.magnifyingglass"));
    m_reset = new QToolButton(this);
    m_reset->setObjectName(QStringLiteral("zoomReset"));
    m_in = zoomButton(this, QStringLiteral("zoomIn"), QStringLiteral("+"), QStringLiteral("plus.magnifyingglass"));
    row().addWidget(m_out);
    row().addWidget(m_reset);
    row().addWidget(m_in);
    connect(m_out, &QToolButton::clicked, this, [this] { m_session.view().zoomOut(); });
    connect(m_reset, &QToolButton::clicked, this, [this] { m_session.view().resetZoom(); });
    connect(m_in, &QToolButton::clicked, this, [this] { m_session.view().zoomIn(); });
}

void ZoomControls::refresh()
{
    const double scale = uiScale();
    const int icon = iconPixels(QuilIconSize::compact, scale);
    for (QToolButton* button : {m_out, m_in}) {
        button->setIcon(Icons::named(button->property("symbol").toString(), icon,
                                     QuilloraTheme::color(QuilloraTheme::ColorRole::text)));
        button->setIconSize(QSize(icon, icon));
    }
    m_reset->setText(StyleBarActions::zoomLabel(m_session.view().fitToWindow(), m_session.view().zoomLevel()));
    m_reset->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::monospaced, scale));
    // A minimum, not a fixed width, so a longer label can still widen the button. At a factor of
    // 1.4 the 66 becomes 92.4, cut to 92 pixels.
    m_reset->setMinimumWidth(int(QuilUIScale::scaledDimension(66, scale, 0.92, 1.4)));
    StyleSheets::setIfChanged(
        *m_reset, QStringLiteral("QToolButton{border:none;border-radius:5px;padding:2px 6px;background:%1;}")
                      .arg(StyleSheets::css(QuilloraTheme::color(QuilloraTheme::ColorRole::input))));
}

} // namespace quillora

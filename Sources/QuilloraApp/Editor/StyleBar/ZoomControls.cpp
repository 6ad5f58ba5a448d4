#include "Editor/StyleBar/ZoomControls.h"

#include "Editor/Controls/StyleSheets.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Theme/Icons.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QToolButton>

namespace quillora {

namespace {

QToolButton* zoomButton(QWidget* parent, const QString& objectName, const QString& glyph, const QString& symbol)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    button->setText(glyph);
    button->setIcon(Icons::named(symbol, 14, parent->palette().color(QPalette::WindowText)));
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
    connect(m_out, &QToolButton::clicked, this, [this] { m_session.zoomOutCanvas(); });
    connect(m_reset, &QToolButton::clicked, this, [this] { m_session.resetCanvasZoom(); });
    connect(m_in, &QToolButton::clicked, this, [this] { m_session.zoomInCanvas(); });
}

void ZoomControls::refresh()
{
    const double scale = uiScale();
    m_reset->setText(StyleBarActions::zoomLabel(m_session.fitToWindow(), m_session.zoomLevel()));
    m_reset->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::monospaced, scale));
    m_reset->setMinimumWidth(int(QuilUIScale::scaledDimension(66, scale, 0.92, 1.4)));
    StyleSheets::setIfChanged(
        *m_reset, QStringLiteral("QToolButton{border:none;border-radius:5px;padding:2px 6px;background:%1;}")
                      .arg(StyleSheets::css(QuilloraTheme::inputBackground().resolved(palette()))));
}

} // namespace quillora

/*
 * Builds a three-line heading out of stacked labels and refills it in place. The constructor fixes
 * layout and colours, while setTexts supplies words and fonts, so the labels stay empty until its
 * first call.
 */
#include "Onboarding/StepHeader.h"

#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillora {

StepHeader::StepHeader(QWidget* parent)
    : QWidget(parent)
    , m_badge(new QLabel(this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    ViewColors::setTextColor(m_badge, QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    // A palette role rather than a fixed colour, so the subtitle follows palette changes.
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_badge);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
}

void StepHeader::setTexts(const QString& badge, const QString& title, const QString& subtitle, double scale)
{
    // Fonts are rebuilt on each call because they depend on scale; a new scale takes effect only
    // through another setTexts.
    m_badge->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    m_badge->setText(badge);
    m_title->setFont(quilFont(QuilTextStyle::title, FontWeight::bold, FontDesign::rounded, scale, title));
    m_title->setText(title);
    m_subtitle->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString StepHeader::title() const
{
    return m_title->text();
}

} // namespace quillora

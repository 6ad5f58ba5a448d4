#include "Editor/StyleBar/ValueLabel.h"

#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace quillora {

ValueLabel::ValueLabel(const QString& name, double baseWidth, QWidget* parent)
    : QWidget(parent)
    , m_name(new QLabel(name, this))
    , m_value(new QLabel(this))
    , m_baseWidth(baseWidth)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setObjectName(QStringLiteral("value"));
    row->addWidget(m_name);
    row->addWidget(m_value);
}

void ValueLabel::setName(const QString& name)
{
    m_name->setText(name);
}

void ValueLabel::setValue(const QString& value, double uiScale)
{
    // Set again with every value, so a change of appearance reaches the label with the next
    // refresh; before the fonts, which a new style sheet would otherwise put back.
    const QColor dimmed = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText);
    ViewColors::setTextColor(m_name, dimmed);
    ViewColors::setTextColor(m_value, dimmed);
    m_name->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, uiScale));
    const QFont valueFont = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::monospaced, uiScale);
    m_value->setFont(valueFont);
    // The column's width, or more for a value written longer in the language ("100 %").
    const int needed = int(std::ceil(QFontMetricsF(valueFont).horizontalAdvance(value)));
    m_value->setFixedWidth(std::max(int(QuilUIScale::scaledDimension(m_baseWidth, uiScale, 0.92, 1.4)), needed));
    m_value->setText(value);
}

QString ValueLabel::value() const
{
    return m_value->text();
}

} // namespace quillora

/*
 * Draws one selectable preset as a clickable card. The constructor builds the fixed column of
 * title row, subtitle and warning line; setContent() then supplies the texts, fonts and look. The
 * card does not select itself on a click: the owner handles the click and calls setContent() again
 * with the new state.
 */
#include "Onboarding/PresetCard.h"

#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolView.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillora {
namespace {
// The same in both appearances.
const QColor systemOrange = QuilloraTheme::color(QuilloraTheme::ColorRole::warning, Appearance::light);
} // namespace

// The labels start empty and the check mark's visibility is undecided, so setContent() has to
// follow before the card is shown.
PresetCard::PresetCard(QWidget* parent)
    : Card(parent)
    , m_title(new QLabel(this))
    , m_check(new SymbolView(QStringLiteral("checkmark.circle.fill"), quillora::baseSize(QuilIconSize::regular),
                             QuilloraTheme::color(QuilloraTheme::ColorRole::accent), this))
    , m_subtitle(new QLabel(this))
    , m_occupied(new QLabel(this))
{
    setClickable(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_check, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_subtitle);
    m_occupied->setObjectName(QStringLiteral("occupiedLabel"));
    m_occupied->setWordWrap(true);
    ViewColors::setTextColor(m_occupied, systemOrange);
    column->addWidget(m_occupied);
    // Takes the spare height, so the texts stay at the top when a taller neighbour stretches this
    // card.
    column->addStretch(1);
}

// Replaces the whole state at once, leaving nothing from the previous call behind.
void PresetCard::setContent(const QString& title, const QString& subtitle, bool selected, const QString& occupied,
                            double scale)
{
    m_selected = selected;
    setLook(selected ? Look{Fill::tint, Stroke::accent, 1.8, 11} : Look{Fill::card, Stroke::divider, 1, 11});
    // The card is a custom widget whose title sits in a child label, so assistive tools get the
    // name from here.
    setAccessibleName(title);
    m_title->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
    m_title->setText(title);
    // Kept in the layout when hidden, so both cards keep the same title line.
    QSizePolicy keep = m_check->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_check->setSizePolicy(keep);
    m_check->setSymbolSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::regular), scale));
    m_check->setVisible(selected);
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    m_subtitle->setFont(caption);
    m_subtitle->setText(subtitle);
    m_occupied->setFont(caption);
    m_occupied->setText(occupied.isEmpty() ? QString() : QStringLiteral("\u26A0 ") + occupied);
    m_occupied->setVisible(!occupied.isEmpty());
}

// Returns the line as displayed, warning sign included, or an empty string when the line is
// hidden.
QString PresetCard::occupiedText() const
{
    return m_occupied->isHidden() ? QString() : m_occupied->text();
}

} // namespace quillora

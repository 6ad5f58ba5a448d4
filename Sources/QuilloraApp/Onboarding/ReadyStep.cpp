/*
 * Shows the closing step as a header, a card of three numbered rows and a tip. The constructor
 * creates the rows and keeps their widgets in m_rows; refresh() walks the same array to give them
 * fonts and texts. Only the first row's title comes from the caller, the rest is looked up here,
 * so refresh() has to run again when the shortcut, language or scale changes.
 */
#include "Onboarding/ReadyStep.h"

#include "Actions/EditorCommandKeys.h"
#include "Actions/KeyNames.h"
#include "Localization/L10n.h"
#include "Onboarding/StepHeader.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/Card.h"
#include "Widgets/GradientBadge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillora {

// Builds the structure only. The badge numbers are set here for good, while the labels stay empty
// until refresh().
ReadyStep::ReadyStep(QWidget* parent) : QWidget(parent), m_header(new StepHeader(this)), m_tip(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_header);

    auto* card = new Card(this);
    card->setLook(Card::Look{Card::Fill::card, Card::Stroke::divider, 1, 12});
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(10);
    // The bound must match the size of m_rows and the lengths of the two arrays in refresh().
    // Indexes 0, 1, 2 give the badges "1", "2", "3".
    for (int index = 0; index < 3; ++index) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        auto* badge = new GradientBadge(QString::number(index + 1), 24, card);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(card);
        title->setWordWrap(true);
        auto* description = new QLabel(card);
        description->setWordWrap(true);
        description->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(title);
        texts->addWidget(description);
        line->addWidget(badge, 0, Qt::AlignTop);
        line->addLayout(texts, 1);
        rows->addLayout(line);
        // Plain pointers for later updates; the card is the parent of these widgets and deletes
        // them.
        m_rows[index] = Row{badge, title, description};
    }
    column->addWidget(card);
    m_tip->setWordWrap(true);
    m_tip->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_tip);
}

// The caller passes the first title complete, already localized; it is shown as it is.
void ReadyStep::refresh(const QString& firstRowTitle, double scale)
{
    m_header->setTexts(L10n::t(L10nKey::onboardingStep3Badge), L10n::t(L10nKey::onboardingStep3Title), QString(),
                       scale);
    // Ordered by row, as are the descriptions below: entry 0 belongs to badge "1". The third title
    // has a "keys" placeholder, filled with the localized name of the first copy-and-close key, so
    // the text follows the key table.
    const QString titles[] = {
        firstRowTitle,
        L10n::t(L10nKey::onboardingStep3Row2Title),
        L10n::t(L10nKey::onboardingStep3Row3Title,
                {{QStringLiteral("keys"), KeyNames::localized(EditorCommandKeys::copyAndClose[0])}}),
    };
    const L10nKey descriptions[] = {L10nKey::onboardingStep3Row1Desc, L10nKey::onboardingStep3Row2Desc,
                                    L10nKey::onboardingStep3Row3Desc};
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    for (int index = 0; index < 3; ++index) {
        const Row& row = m_rows[index];
        row.badge->setFont(quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, scale));
        row.title->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
        row.title->setText(titles[index]);
        row.description->setFont(caption);
        row.description->setText(L10n::t(descriptions[index]));
    }
    m_tip->setFont(caption);
    m_tip->setText(L10n::t(L10nKey::onboardingStep3FigmaTip));
}

// Rows count from 0, so rowTitle(0) is the title beside badge "1". The at() call throws
// std::out_of_range for an index outside 0 to 2.
QString ReadyStep::rowTitle(int row) const
{
    return m_rows.at(row).title->text();
}

} // namespace quillora

/*
 * Lays out the screen access step once in the constructor and fills it in refresh(), which sets
 * the texts, fonts, symbols and visibilities from its arguments. The step neither queries nor
 * requests access itself: its owner passes the state in, and the two buttons only send signals
 * out. Until the first refresh() the labels are empty and the card's symbol has no name. The text
 * and tip getters read back from the widgets, so they report what the last refresh() left there.
 */
#include "Onboarding/PermissionsStep.h"

#include "Localization/L10n.h"
#include "Onboarding/StepHeader.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/Card.h"
#include "Widgets/GradientButton.h"
#include "Widgets/SymbolView.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillora {

// Children are created in the order the header declares them, which matters here: m_card must
// exist before the symbol and labels that take it as parent, and m_buttons before its two buttons.
PermissionsStep::PermissionsStep(bool canOpenSettings, QWidget* parent)
    : QWidget(parent)
    , m_canOpenSettings(canOpenSettings)
    , m_header(new StepHeader(this))
    , m_card(new Card(this))
    , m_symbol(new SymbolView(QString(), quillora::baseSize(QuilIconSize::hero), QColor(), m_card))
    , m_cardTitle(new QLabel(m_card))
    , m_cardText(new QLabel(m_card))
    , m_buttons(new QWidget(this))
    , m_request(new GradientButton(m_buttons))
    , m_settings(new BorderedButton(m_buttons))
    , m_tipSymbol(
          new SymbolView(QStringLiteral("info.circle"), quillora::baseSize(QuilIconSize::compact), QColor(), this))
    , m_tip(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_header);

    m_card->setObjectName(QStringLiteral("permissionCard"));
    auto* cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(14, 14, 14, 14);
    cardRow->setSpacing(12);
    cardRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* cardTexts = new QVBoxLayout;
    cardTexts->setSpacing(3);
    m_cardTitle->setWordWrap(true);
    m_cardText->setWordWrap(true);
    m_cardText->setForegroundRole(QPalette::PlaceholderText);
    cardTexts->addWidget(m_cardTitle);
    cardTexts->addWidget(m_cardText);
    // The stretch of 1 gives the texts all the width the symbol leaves, so the wrapping labels
    // break lines as late as possible.
    cardRow->addLayout(cardTexts, 1);
    column->addWidget(m_card);

    // Both buttons live in a widget of their own, so refresh() can take the whole row away with
    // one call.
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    m_request->setObjectName(QStringLiteral("requestAccessButton"));
    m_request->setPadding(12, 5);
    m_request->setCornerRadius(6);
    m_settings->setObjectName(QStringLiteral("openScreenSettingsButton"));
    m_settings->setPadding(12, 5);
    buttons->addWidget(m_request);
    buttons->addWidget(m_settings);
    // The trailing stretch takes the spare width, which keeps the buttons at their own size at the
    // leading edge.
    buttons->addStretch(1);
    column->addWidget(m_buttons);

    // This row is a plain layout, which has no visibility of its own, so refresh() hides its
    // symbol and label one by one.
    auto* tipRow = new QHBoxLayout;
    tipRow->setContentsMargins(0, 4, 0, 0);
    tipRow->setSpacing(8);
    tipRow->addWidget(m_tipSymbol, 0, Qt::AlignTop);
    m_tip->setWordWrap(true);
    m_tip->setForegroundRole(QPalette::PlaceholderText);
    tipRow->addWidget(m_tip, 1);
    column->addLayout(tipRow);

    // Signal to signal: a click is passed on unchanged, and what follows is up to whoever is
    // connected.
    connect(m_request, &QAbstractButton::clicked, this, &PermissionsStep::requestClicked);
    connect(m_settings, &QAbstractButton::clicked, this, &PermissionsStep::openSettingsClicked);
}

QString PermissionsStep::cardTitle() const
{
    return m_cardTitle->text();
}

QString PermissionsStep::cardText() const
{
    return m_cardText->text();
}

// Asks isHidden() rather than !isVisible(), because isVisible() is also false while the step or
// its window is not on screen, and the answer should depend on the tip alone.
bool PermissionsStep::showsConsentTip() const
{
    return !m_tip->isHidden();
}

// Sets everything anew on each call, so the same call serves a change of access, language or
// scale, in any order. Of the two flags, hasPermission decides the look, the symbol and the button
// row, while needsConsent only chooses between wordings.
void PermissionsStep::refresh(bool hasPermission, bool needsConsent, std::optional<L10nKey> advice,
                              bool showsConsentTip, double scale)
{
    m_header->setTexts(L10n::t(L10nKey::onboardingStep1Badge),
                       L10n::t(needsConsent ? L10nKey::onboardingStep1Title : L10nKey::onboardingStep1TitleNoConsent),
                       L10n::t(L10nKey::onboardingStep1Subtitle), scale);
    // Both looks differ in the stroke alone, so the card keeps its shape when access is granted.
    m_card->setLook(hasPermission ? Card::Look{Card::Fill::card, Card::Stroke::success, 1.2, 12}
                                  : Card::Look{Card::Fill::card, Card::Stroke::subtle, 1.2, 12});
    // The constructor left this symbol without a name or a valid colour; both come from here,
    // together, so that the shape and its colour cannot disagree about the state.
    m_symbol->setSymbol(hasPermission ? QStringLiteral("checkmark.seal.fill")
                                      : QStringLiteral("exclamationmark.shield.fill"),
                        hasPermission ? QuilloraTheme::color(QuilloraTheme::ColorRole::success)
                                      : QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    // Computed from the base size each time and not from the current one, so repeated calls do not
    // multiply the scale.
    m_symbol->setSymbolSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::hero), scale));
    m_cardTitle->setFont(quilFont(QuilTextStyle::heading, FontWeight::regular, FontDesign::standard, scale));
    // Missing access wins over needsConsent. With (false, true) or (false, false) the title is the
    // "needed" one; (true, true) gives the granted title and (true, false) the one for desktops
    // that ask nothing.
    const L10nKey title = !hasPermission ? L10nKey::onboardingStep1NeededTitle
                          : needsConsent ? L10nKey::onboardingStep1GrantedTitle
                                         : L10nKey::onboardingStep1GrantedTitleNoConsent;
    m_cardTitle->setText(L10n::t(title));
    m_cardText->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
    // Advice counts only while access is missing: once it is granted, a leftover value is ignored.
    // Without advice the general "needed" text stands in.
    const L10nKey text = hasPermission ? L10nKey::onboardingStep1GrantedSubtitle
                                       : advice.value_or(L10nKey::onboardingStep1NeededSubtitle);
    m_cardText->setText(L10n::t(text));

    // Hiding the row covers both buttons whatever their own flags are. The settings button's flag,
    // set below, takes effect again when the row comes back.
    m_buttons->setVisible(!hasPermission);
    m_request->setFont(quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale));
    m_request->setText(L10n::t(L10nKey::onboardingStep1RequestAccess));
    // No desktop page to open on X11: no button that would do nothing.
    m_settings->setVisible(m_canOpenSettings);
    m_settings->setText(L10n::t(L10nKey::onboardingStep1OpenSystemSettings));
    m_settings->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));

    // The palette colour is copied into the symbol here, matching the placeholder role of the
    // tip's text, so a later palette change reaches the symbol with the next refresh().
    m_tipSymbol->setSymbol(QStringLiteral("info.circle"), palette().color(QPalette::PlaceholderText));
    m_tipSymbol->setSymbolSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::compact), scale));
    m_tip->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
    m_tip->setText(L10n::t(L10nKey::onboardingStep1SequoiaTip));
    // Symbol and text must switch together, or one would be left alone in the row.
    m_tipSymbol->setVisible(showsConsentTip);
    m_tip->setVisible(showsConsentTip);
}

} // namespace quillora

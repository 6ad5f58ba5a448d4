/*
 * Builds the step that offers a shortcut preset and an interface theme, and redraws it from state
 * its owner passes in. Clicks on presets, themes and the settings link leave as signals; a choice
 * becomes visible only when the owner calls refresh() with the new values. setGuide() switches the
 * shortcut half between the two preset cards and a list of commands, and m_commands being null is
 * the mark for the presets. After setGuide() a refresh() must follow, since it supplies the list's
 * texts and decides on the hint row.
 */
#include "Onboarding/ShortcutsAndThemeStep.h"

#include "HotKeys/ShortcutCommandList.h"
#include "Localization/L10n.h"
#include "Onboarding/OnboardingRules.h"
#include "Onboarding/PresetCard.h"
#include "Onboarding/StepHeader.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/SymbolView.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace quillora {

// The settings flag and the copy function are kept as members because setGuide() needs them each
// time it builds a command list, possibly long after construction.
ShortcutsAndThemeStep::ShortcutsAndThemeStep(bool canOpenShortcutSettings, ShortcutGuide guide,
                                             std::function<bool(const QString&)> copyText, QWidget* parent)
    : QWidget(parent)
    , m_canOpenShortcutSettings(canOpenShortcutSettings)
    , m_copyText(std::move(copyText))
    , m_header(new StepHeader(this))
    , m_hotkeysTitle(new QLabel(this))
    , m_oneTwoThree(new QLabel(this))
    , m_defaultPreset(new PresetCard(this))
    , m_systemPreset(new PresetCard(this))
    , m_hintRow(new QWidget(this))
    , m_hint(new QLabel(m_hintRow))
    , m_link(new QPushButton(m_hintRow))
    , m_themeTitle(new QLabel(this))
    , m_themeHint(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_header);

    auto* shortcuts = new QVBoxLayout;
    shortcuts->setSpacing(8);
    shortcuts->addWidget(m_hotkeysTitle);
    // Both explanatory labels get the same look here, though the theme hint joins its own column
    // further down.
    for (QLabel* hint : {m_oneTwoThree, m_themeHint}) {
        hint->setWordWrap(true);
        hint->setForegroundRole(QPalette::PlaceholderText);
    }
    shortcuts->addWidget(m_oneTwoThree);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(10);
    m_defaultPreset->setObjectName(QStringLiteral("defaultPresetCard"));
    m_systemPreset->setObjectName(QStringLiteral("systemPresetCard"));
    presets->addWidget(m_defaultPreset, 1);
    presets->addWidget(m_systemPreset, 1);
    shortcuts->addLayout(presets);
    // The hint and its link share one widget, so refresh() can show or hide them together.
    auto* hint = new QHBoxLayout(m_hintRow);
    hint->setContentsMargins(0, 0, 0, 0);
    m_hint->setWordWrap(true);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_link->setObjectName(QStringLiteral("keyboardSettingsLink"));
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    ViewColors::setTextColor(m_link, QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    // A push button paints its label with the ButtonText role, so the accent colour goes into that
    // role as well.
    QPalette linkPalette = m_link->palette();
    linkPalette.setColor(QPalette::ButtonText, QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    m_link->setPalette(linkPalette);
    hint->addWidget(m_hint, 1);
    hint->addWidget(m_link);
    shortcuts->addWidget(m_hintRow);
    // Must be set before setGuide() runs, which appends the command list to this column. The
    // preset cards and the hint row are already in it, so the list lands below them.
    m_shortcutsColumn = shortcuts;
    setGuide(std::move(guide));
    column->addLayout(shortcuts);

    auto* themes = new QVBoxLayout;
    themes->setSpacing(8);
    themes->addWidget(m_themeTitle);
    themes->addWidget(m_themeHint);
    auto* themeRow = new QHBoxLayout;
    themeRow->setSpacing(10);
    // The buttons stand in the order of allCases. The map sorts by mode instead, which affects
    // only the order in which refresh() visits them.
    for (const AppThemeMode mode : AppThemeModes::allCases) {
        auto* card = new Card(this);
        card->setObjectName(QStringLiteral("themeButton_") + rawValue(mode));
        card->setClickable(true);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(8, 9, 8, 9);
        row->setSpacing(6);
        auto* symbol = new SymbolView(sfSymbol(mode), quillora::baseSize(QuilIconSize::compact), QColor(), card);
        auto* name = new QLabel(card);
        row->addStretch(1);
        row->addWidget(symbol);
        row->addWidget(name);
        row->addStretch(1);
        themeRow->addWidget(card, 1);
        m_themes[mode] = ThemeButton{card, symbol, name};
        // The mode is captured by value, so each card keeps its own after the loop has moved on.
        connect(card, &Card::clicked, this, [this, mode] { emit themeClicked(mode); });
    }
    themes->addLayout(themeRow);
    column->addLayout(themes);

    connect(m_defaultPreset, &Card::clicked, this, &ShortcutsAndThemeStep::defaultPresetClicked);
    connect(m_systemPreset, &Card::clicked, this, &ShortcutsAndThemeStep::systemPresetClicked);
    connect(m_link, &QPushButton::clicked, this, &ShortcutsAndThemeStep::openKeyboardSettingsClicked);
}

// Can be called again at any time with a different guide. Going from commands to presets, for
// example, deletes the list, shows both cards and returns early, leaving commandList() null.
void ShortcutsAndThemeStep::setGuide(ShortcutGuide guide)
{
    // The pointer is cleared as the old list goes, so no path leaves it dangling; on the first
    // call it is null and the delete does nothing. Deleting the widget also takes it out of the
    // column. The deletion is immediate, so a direct handler of the list's own signals must not
    // call this method.
    delete std::exchange(m_commands, nullptr);
    // Presets would bind nothing where the desktop binds the commands itself.
    m_defaultPreset->setVisible(!guide.showsCommands());
    m_systemPreset->setVisible(!guide.showsCommands());
    if (!guide.showsCommands())
        return;
    // The guide is moved away here, so its showsCommands() has to be asked before this line. The
    // list gets this step as parent explicitly, because during construction the column is not yet
    // part of the step's layout.
    m_commands = new ShortcutCommandList(std::move(guide), m_canOpenShortcutSettings, m_copyText, this);
    m_shortcutsColumn->addWidget(m_commands);
    // A child added to a parent that is already visible stays hidden until it is shown, which is
    // the case when the guide changes while the step is open.
    m_commands->show();
    // Connected anew for each list, as the former connection ended with the former list. Its
    // request leaves through the same signal as the link's click.
    connect(m_commands, &ShortcutCommandList::openSettingsClicked, this,
            &ShortcutsAndThemeStep::openKeyboardSettingsClicked);
}

// Draws the given state without storing it: the chosen preset and theme live with the owner. The
// preset cards are updated even while a command list replaces them, so they are current if
// setGuide() brings them back.
void ShortcutsAndThemeStep::refresh(bool usedSystemPreset, AppThemeMode theme,
                                    const std::set<GlobalHotKeyAction>& failed, double scale)
{
    m_header->setTexts(L10n::t(L10nKey::onboardingStep2Badge), L10n::t(L10nKey::onboardingStep2Title), QString(),
                       scale);
    const QFont heading = quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale);
    m_hotkeysTitle->setFont(heading);
    m_hotkeysTitle->setText(L10n::t(L10nKey::onboardingStep2HotkeysTitle));
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    m_oneTwoThree->setFont(caption);
    m_oneTwoThree->setText(L10n::t(L10nKey::onboardingStep2OneTwoThreeHint));
    // Refused shortcuts are named on the chosen card, where the user just acted.
    const QString occupied = OnboardingRules::occupiedText(failed);
    // Exactly one card is selected, and only that one receives the refused shortcuts. With
    // usedSystemPreset true, this card gets an empty text, which hides its warning line, and the
    // other card gets the list.
    m_defaultPreset->setContent(L10n::t(L10nKey::onboardingStep2PresetQuilloraTitle),
                                L10n::t(L10nKey::onboardingStep2PresetQuilloraSubtitle), !usedSystemPreset,
                                usedSystemPreset ? QString() : occupied, scale);
    m_systemPreset->setContent(L10n::t(L10nKey::onboardingStep2PresetSystemTitle),
                               L10n::t(L10nKey::onboardingStep2PresetSystemSubtitle), usedSystemPreset,
                               usedSystemPreset ? occupied : QString(), scale);

    // The hint concerns the system preset, so it needs that preset chosen and no command list in
    // the presets' place. With usedSystemPreset true and a list present, it stays hidden.
    m_hintRow->setVisible(usedSystemPreset && !m_commands);
    if (m_commands)
        m_commands->refresh(scale);
    m_hint->setFont(caption);
    m_hint->setText(L10n::t(L10nKey::onboardingStep2DisableSystemHint));
    m_link->setFont(caption);
    m_link->setText(L10n::t(L10nKey::onboardingStep2OpenKeyboardSettings));
    // Where the settings cannot be opened, the hint text remains without its link.
    m_link->setVisible(m_canOpenShortcutSettings);

    m_themeTitle->setFont(heading);
    m_themeTitle->setText(L10n::t(L10nKey::onboardingStep2ThemeTitle));
    m_themeHint->setFont(caption);
    m_themeHint->setText(L10n::t(L10nKey::onboardingStep2ThemeHint));
    // Computed once for all theme buttons, from the base size, so repeated calls do not add up.
    const double iconSize = QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::compact), scale);
    for (const auto& [mode, button] : m_themes) {
        // Each button is compared with the given theme, so the former choice loses its highlight
        // in the same pass that marks the new one.
        const bool current = mode == theme;
        button.card->setLook(current ? Card::Look{Card::Fill::tint, Card::Stroke::accent, 1.8, 10}
                                     : Card::Look{Card::Fill::card, Card::Stroke::divider, 1, 10});
        button.card->setAccessibleName(displayName(mode));
        // The colour is taken from the palette as it is now; the symbol keeps it until the next
        // refresh().
        button.symbol->setSymbol(sfSymbol(mode), palette().color(QPalette::WindowText));
        button.symbol->setSymbolSize(iconSize);
        // The current theme is marked by a heavier name as well as by the card's fill and stroke.
        button.name->setFont(quilFont(QuilTextStyle::caption, current ? FontWeight::semibold : FontWeight::regular,
                                      FontDesign::standard, scale));
        button.name->setText(displayName(mode));
    }
}

} // namespace quillora

/*
 * Builds the appearance rows once and fills them from the settings on each refresh. The make
 * functions create widgets, object names and connections but leave most texts and fonts unset;
 * refresh() supplies those for the current scale, theme and language, so it can run again after a
 * change without rebuilding anything. Clicks go the other way: their handlers only write to the
 * settings and leave the widgets alone, so a new value shows at the next refresh(). The section
 * keeps raw pointers to the widgets it refills, which their Qt parents own.
 */
#include "Settings/AppearanceSection.h"

#include "Localization/Fonts.h"
#include "Localization/L10n.h"
#include "Localization/LanguageChoice.h"
#include "Preferences/AppSettings.h"
#include "Settings/AppIconPreview.h"
#include "Settings/FittedPicker.h"
#include "Settings/SettingsContext.h"
#include "Settings/SettingsRules.h"
#include "Settings/ThemeSwatch.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/Card.h"
#include "Widgets/SymbolView.h"
#include "Widgets/ViewColors.h"
#include "Widgets/Wordmark.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

// The placeholder role takes the colour from the palette, so it follows a palette change. Text and
// font are left to refresh().
QLabel* secondaryLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    return label;
}

} // namespace

AppearanceSection::AppearanceSection(SettingsContext& context, QWidget* parent)
    : FormSection(parent)
    , m_context(context)
{
    // All four rows must exist before refresh(), which uses their widget pointers without checking
    // for null.
    addRow(makeBrandRow());
    addRow(makeThemeRow());
    addRow(makeScaleRow());
    addRow(makeLanguageRow());
    refresh();
}

QWidget* AppearanceSection::makeBrandRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    // The icon widget carries its own margin for the shadow; the row keeps 2 points above and below.
    layout->setContentsMargins(0, 2, 0, 2);
    // The icon widget's own margin already adds 10 beside the picture, so a spacing of 4 makes the
    // visible gap 14.
    layout->setSpacing(14 - 10);
    layout->addWidget(new AppIconPreview(row));
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* wordmark = new QHBoxLayout;
    wordmark->setSpacing(4);
    // Sized for scale 1 only; refresh() sets the size for the scale in use.
    m_wordmark = new Wordmark(QuilUIScale::snappedFontSize(quillora::baseSize(QuilTextStyle::heading), 1), row);
    wordmark->addWidget(m_wordmark);
    wordmark->addStretch(1);
    column->addStretch(1);
    column->addLayout(wordmark);
    m_iconNote = secondaryLabel(row);
    m_iconNote->setObjectName(QStringLiteral("iconNote"));
    column->addWidget(m_iconNote);
    column->addStretch(1);
    layout->addLayout(column, 1);
    return row;
}

QWidget* AppearanceSection::makeThemeRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    for (const AppThemeMode mode : AppThemeModes::allCases) {
        auto* card = new Card(row);
        card->setObjectName(QStringLiteral("themeCard_") + rawValue(mode));
        card->setClickable(true);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(6);
        column->addWidget(new ThemeSwatch(mode, card), 0, Qt::AlignHCenter);
        auto* caption = new QHBoxLayout;
        caption->setSpacing(4);
        // No colour yet: it depends on which card is selected, and refresh() decides that.
        auto* symbol = new SymbolView(sfSymbol(mode), quillora::baseSize(QuilIconSize::compact), QColor(), card);
        auto* name = new QLabel(card);
        caption->addStretch(1);
        caption->addWidget(symbol);
        caption->addWidget(name);
        caption->addStretch(1);
        column->addLayout(caption);
        // The mode is captured by value, since the loop variable is gone by the time of a click.
        connect(card, &Card::clicked, this, [this, mode] { m_context.settings.setAppTheme(mode); });
        layout->addWidget(card, 1);
        // Kept by mode so that refresh() can restyle the card and themeCard() can find it;
        // themeCard() throws for a mode without an entry.
        m_themeCards[mode] = ThemeCard{card, symbol, name};
    }
    return row;
}

QWidget* AppearanceSection::makeScaleRow()
{
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    m_scaleLabel = new QLabel(row);
    m_scaleLabel->setWordWrap(true);
    line->addWidget(m_scaleLabel, 1);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    m_zoomOut = new BorderedButton(row);
    m_zoomOut->setText(QStringLiteral("A\u2212"));
    m_zoomOut->setObjectName(QStringLiteral("zoomOutButton"));
    m_percentage = new QLabel(row);
    m_percentage->setObjectName(QStringLiteral("scalePercentage"));
    m_percentage->setAlignment(Qt::AlignCenter);
    m_percentage->setMinimumWidth(46);
    m_zoomIn = new BorderedButton(row);
    m_zoomIn->setText(QStringLiteral("A+"));
    m_zoomIn->setObjectName(QStringLiteral("zoomInButton"));
    m_resetScale = new BorderedButton(row);
    m_resetScale->setObjectName(QStringLiteral("resetScaleButton"));
    // The minimum size gives both buttons at least 28 by 22 to press, however short their labels
    // are.
    for (BorderedButton* button : {m_zoomOut, m_zoomIn}) {
        button->setPadding(6, 3);
        button->setMinimumSize(28, 22);
    }
    m_resetScale->setMinimumHeight(22);
    // Its room stays while it is hidden: appearing at the first step, it would push "A+" away from
    // under a pointer pressing it again.
    QSizePolicy kept = m_resetScale->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_resetScale->setSizePolicy(kept);
    controls->addWidget(m_zoomOut);
    controls->addWidget(m_percentage);
    controls->addWidget(m_zoomIn);
    controls->addWidget(m_resetScale);
    line->addLayout(controls);
    line->setAlignment(controls, Qt::AlignVCenter);
    column->addLayout(line);
    m_scaleHint = secondaryLabel(row);
    m_scaleHint->setObjectName(QStringLiteral("uiScaleHint"));
    column->addWidget(m_scaleHint);
    // The returned value is not needed: refresh() reads the scale and works out which buttons stay
    // enabled.
    connect(m_zoomOut, &QAbstractButton::clicked, this, [this] { (void)m_context.settings.zoomOutUI(); });
    connect(m_zoomIn, &QAbstractButton::clicked, this, [this] { (void)m_context.settings.zoomInUI(); });
    connect(m_resetScale, &QAbstractButton::clicked, this, [this] { (void)m_context.settings.resetUIScale(); });
    return row;
}

QWidget* AppearanceSection::makeLanguageRow()
{
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    m_languageLabel = new QLabel(row);
    m_languageLabel->setWordWrap(true);
    m_language = new FittedPicker(row);
    m_language->setObjectName(QStringLiteral("languagePicker"));
    // The English choice is only a starting point for the labels: refresh() relabels rows by
    // matching their stored value, so that value, not the text or the position, identifies a row.
    const auto choices = LanguageChoice::all(AppLanguage::en);
    for (const LanguageChoice& choice : choices) {
        m_language->addItem(choice.label, choice.preference.storageValue());
        // True once, right after the first choice: the separator takes row 1 and the second choice
        // lands in row 2, so later row numbers run one ahead of the positions in the choices.
        if (m_language->count() == 1)
            m_language->insertSeparator(1);
    }
    line->addWidget(m_languageLabel, 1);
    line->addWidget(m_language, 0, Qt::AlignVCenter);
    column->addLayout(line);
    m_languageHint = secondaryLabel(row);
    m_languageHint->setObjectName(QStringLiteral("languageHint"));
    column->addWidget(m_languageHint);
    // QComboBox emits activated for the user's picks, not for setCurrentIndex(), so refresh()
    // cannot write the preference back through here.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const QString value = m_language->itemData(index).toString();
        m_context.settings.setLanguagePreference(AppLanguagePreference::fromStorageValue(value));
    });
    return row;
}

// Works through the rows from top to bottom with one scale read at the start, so fonts, symbols
// and wordmark agree within a run.
void AppearanceSection::refresh()
{
    AppSettings& settings = m_context.settings;
    const double scale = settings.uiScale();
    const QFont body = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale);
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    setTitle(L10n::t(L10nKey::settingsSectionAppearance),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));

    m_wordmark->setPixelSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilTextStyle::heading), scale));
    m_iconNote->setFont(caption);
    m_iconNote->setText(L10n::t(L10nKey::settingsIconNote));

    const double iconSize = QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::compact), scale);
    for (const auto& [mode, card] : m_themeCards) {
        // Both cases set the whole look, so a card that loses the selection goes back to a clear
        // fill and the thin divider stroke.
        const bool selected = settings.appTheme() == mode;
        card.card->setLook(selected ? Card::Look{Card::Fill::tint, Card::Stroke::accent, 2, 12}
                                    : Card::Look{Card::Fill::clear, Card::Stroke::divider, 1, 12});
        // The visible name sits in a separate child label, so assistive tools get it from the
        // clickable card too.
        card.card->setAccessibleName(displayName(mode));
        const QColor colour = selected ? QuilloraTheme::color(QuilloraTheme::ColorRole::accent)
                                       : palette().color(QPalette::PlaceholderText);
        card.symbol->setSymbol(sfSymbol(mode), colour);
        card.symbol->setSymbolSize(iconSize);
        card.name->setText(displayName(mode));
        card.name->setFont(quilFont(QuilTextStyle::caption, selected ? FontWeight::semibold : FontWeight::regular,
                                    FontDesign::standard, scale));
        ViewColors::setTextColor(card.name, colour);
    }

    // Button states, the reading and the reset button's visibility all derive from the same scale,
    // so they cannot disagree.
    const SettingsRules::ScaleControls controls = SettingsRules::scaleControls(scale);
    m_scaleLabel->setFont(body);
    m_scaleLabel->setText(L10n::t(L10nKey::settingsUiScaleLabel));
    const QFont step = quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale);
    m_zoomOut->setFont(step);
    m_zoomIn->setFont(step);
    m_resetScale->setFont(caption);
    m_zoomOut->setEnabled(controls.canZoomOut);
    m_zoomIn->setEnabled(controls.canZoomIn);
    m_resetScale->setText(L10n::t(L10nKey::settingsUiScaleReset));
    m_resetScale->setVisible(controls.showsReset);
    // This font also decides the label's minimum width below: if "150%" measures 50.3, the width
    // becomes 51 + 4 = 55; if it measures 30, the sum of 34 gives way to the floor of 46.
    QFont digits = quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::monospaced, scale);
    m_percentage->setFont(digits);
    m_percentage->setText(controls.percentage);
    // Room for the widest reading at this font, so "150%" is never cut.
    m_percentage->setMinimumWidth(
        std::max(46, int(std::ceil(Fonts::metrics(digits).horizontalAdvance(QStringLiteral("150%")))) + 4));
    m_scaleHint->setFont(caption);
    m_scaleHint->setText(L10n::t(L10nKey::settingsUiScaleHint));

    m_languageLabel->setFont(body);
    m_languageLabel->setText(L10n::t(L10nKey::settingsLanguageLabel));
    {
        // Relabelling and reselecting here mirror the settings rather than a user's choice, so the
        // picker's signals stay blocked until this scope ends.
        const QSignalBlocker blocker(m_language);
        // The system language is resolved again on each run, replacing the English used when the
        // rows were built.
        const auto choices =
            LanguageChoice::all(AppLanguages::resolveSystemLanguage(AppLanguages::systemPreferredLanguages()));
        // Row 0, the first choice, stays selected when no row matches the preference.
        int selected = 0;
        for (int index = 0; index < m_language->count(); ++index) {
            const QString value = m_language->itemData(index).toString();
            for (const LanguageChoice& choice : choices) {
                // An empty value never matches; the separator carries no data and is passed over
                // this way.
                if (!value.isEmpty() && choice.preference.storageValue() == value) {
                    m_language->setItemText(index, choice.label);
                    if (choice.preference == settings.languagePreference())
                        selected = index;
                }
            }
        }
        // Set once after the loop; the index is a picker row, so it already counts the separator.
        m_language->setCurrentIndex(selected);
    }
    m_languageHint->setFont(caption);
    m_languageHint->setText(L10n::t(L10nKey::settingsLanguageHint));
}

} // namespace quillora

/*
 * Shows what the capture library occupies and clears its unpinned captures, with a retention
 * picker above and, where the service exists, a row that reopens the onboarding. Work and display
 * are kept apart: the storage summary and the clear message are stored as texts, and refresh()
 * copies them into the labels along with fonts and wording. refresh() never asks the library for
 * figures, so the owner has to call refreshStorageSummary() once before a summary appears.
 */
#include "Settings/LibrarySection.h"

#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Settings/SettingsContext.h"
#include "Settings/SettingsRules.h"
#include "Storage/CaptureLibraryStore.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillora {

// The pickers are handed this section while its own constructor is still running. That works
// because the FormSection base, with its card and row layout, is complete by then, and they only
// keep the reference until add() appends a row.
LibrarySection::LibrarySection(SettingsContext& context, QWidget* parent)
    : FormSection(parent)
    , m_context(context)
    , m_pickers(*this, context.settings)
{
    // Only stored: pruning happens at the next start.
    m_pickers.add(AppSettingEntries::retentionPolicy, "retentionPicker", LibraryRetentionPolicies::allCases);

    auto* storage = new QWidget(this);
    auto* storageColumn = new QVBoxLayout(storage);
    storageColumn->setContentsMargins(0, 0, 0, 0);
    storageColumn->setSpacing(6);
    auto* storageLine = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_summary = new QLabel(storage);
    m_summary->setObjectName(QStringLiteral("storageSummary"));
    m_summary->setWordWrap(true);
    m_pinnedHint = new QLabel(storage);
    m_pinnedHint->setObjectName(QStringLiteral("pinnedHint"));
    m_pinnedHint->setForegroundRole(QPalette::PlaceholderText);
    m_pinnedHint->setWordWrap(true);
    texts->addWidget(m_summary);
    texts->addWidget(m_pinnedHint);
    // The stretch gives the texts all the free width, so they wrap only when the button, kept at
    // its own size, leaves too little.
    storageLine->addLayout(texts, 1);
    m_clear = new BorderedButton(storage);
    m_clear->setObjectName(QStringLiteral("clearUnpinnedButton"));
    m_clear->setTone(BorderedButton::Tone::destructive);
    storageLine->addWidget(m_clear, 0, Qt::AlignVCenter);
    storageColumn->addLayout(storageLine);
    m_result = new QLabel(storage);
    m_result->setObjectName(QStringLiteral("clearMessage"));
    m_result->setWordWrap(true);
    ViewColors::setTextColor(m_result, QuilloraTheme::color(QuilloraTheme::ColorRole::accent));
    storageColumn->addWidget(m_result);
    addRow(storage);

    // Decided once, at construction: a callback set later adds no row. The click handler calls it
    // without another check, so it must stay set as long as this section lives.
    if (m_context.services.onShowOnboarding) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("onboardingRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        m_onboardingLabel = new QLabel(row);
        m_onboardingLabel->setObjectName(QStringLiteral("onboardingLabel"));
        m_onboardingLabel->setForegroundRole(QPalette::PlaceholderText);
        m_onboardingLabel->setWordWrap(true);
        m_onboarding = new BorderedButton(row);
        m_onboarding->setObjectName(QStringLiteral("openOnboardingButton"));
        line->addWidget(m_onboardingLabel, 1);
        line->addWidget(m_onboarding);
        connect(m_onboarding, &QAbstractButton::clicked, this, [this] { m_context.services.onShowOnboarding(); });
        addRow(row);
    }

    connect(m_clear, &QAbstractButton::clicked, this, &LibrarySection::clearUnpinned);
    // Every widget has to exist by now, since refresh() fills them all. No summary has been
    // computed yet, so the label starts with the calculating text.
    refresh();
}

void LibrarySection::refreshStorageSummary()
{
    const CaptureLibraryStore& library = m_context.library;
    // The one place the summary is written. Captures added or removed later show up only when this
    // runs again.
    m_storageSummary = SettingsRules::storageSummary(library.calculateStorageBytes(), library.items());
    refresh();
}

void LibrarySection::clearUnpinned()
{
    // Holds either the number of captures removed or an error, so the count may be read only after
    // the check below.
    const Expected<int> count = m_context.library.clearUnpinnedCaptures();
    if (!count) {
        // Nothing was removed: the library kept every capture it could not forget on disk.
        if (m_context.services.showToast)
            m_context.services.showToast(
                Wording(L10nKey::toastSaveErrorWithReason, {{QStringLiteral("reason"), count.error().message}}),
                ToastKind::error);
        refreshStorageSummary();
        return;
    }
    // Set before the summary is recomputed: the refresh() at the end of that call then shows the
    // new message and the new figures together.
    m_clearMessage = SettingsRules::clearMessage(*count);
    refreshStorageSummary();
}

void LibrarySection::dropClearMessage()
{
    // Without a value the result label is hidden by refresh(), not merely emptied.
    m_clearMessage.reset();
    refresh();
}

void LibrarySection::refresh()
{
    const AppSettings& settings = m_context.settings;
    const double scale = settings.uiScale();
    const QFont body = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale);
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    setTitle(L10n::t(L10nKey::settingsSectionLibrary),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_pickers.refresh();
    m_summary->setFont(body);
    // An empty summary means not computed yet, never an empty library.
    m_summary->setText(m_storageSummary.isEmpty() ? L10n::t(L10nKey::settingsCalculatingStorage) : m_storageSummary);
    m_pinnedHint->setFont(caption);
    m_pinnedHint->setText(L10n::t(L10nKey::settingsPinnedProtectedHint));
    m_clear->setFont(caption);
    m_clear->setText(L10n::t(L10nKey::settingsClearUnpinned));
    m_result->setFont(caption);
    m_result->setText(m_clearMessage.value_or(QString()));
    // A hidden label takes no room in the column, so the row shrinks back once the message is
    // dropped.
    m_result->setVisible(m_clearMessage.has_value());
    // The button and its label are created together, so one check covers both.
    if (m_onboarding) {
        m_onboardingLabel->setFont(body);
        m_onboardingLabel->setText(L10n::t(L10nKey::settingsOnboardingLabel));
        m_onboarding->setFont(caption);
        m_onboarding->setText(L10n::t(L10nKey::settingsOpenOnboarding));
    }
}

} // namespace quillora

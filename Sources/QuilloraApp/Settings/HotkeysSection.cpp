#include "Settings/HotkeysSection.h"

#include "Actions/HotKeyRecordingAction.h"
#include "HotKeys/HotKeyRecorderRow.h"
#include "HotKeys/ShortcutCommandList.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Settings/SettingsContext.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/GradientButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quillora {

HotkeysSection::HotkeysSection(SettingsContext& context, QWidget* parent) : FormSection(parent), m_context(context)
{
    const ShortcutGuide guide = m_context.services.shortcutGuide();
    if (guide.showsCommands()) {
        // Keys recorded here would bind nothing: the desktop binds the commands itself.
        m_commands = new ShortcutCommandList(guide, m_context.services.canOpenShortcutSettings,
                                             m_context.services.copyText, this);
        addRow(m_commands);
        connect(m_commands, &ShortcutCommandList::openSettingsClicked, this, [this] {
            if (m_context.services.openShortcutSettings)
                m_context.services.openShortcutSettings();
        });
        refresh();
        return;
    }
    for (const GlobalHotKeyAction action : GlobalHotKeyActions::allCases) {
        auto* row =
            new HotKeyRecorderRow(action, m_context.settings, m_context.hotKeys, m_context.recordingAction, this);
        // Long action names wrap at large text scales instead of widening the window.
        for (auto* label : {row->findChild<QLabel*>(QStringLiteral("nameLabel")),
                            row->findChild<QLabel*>(QStringLiteral("warningLabel"))}) {
            if (label)
                label->setWordWrap(true);
        }
        // The names take the row's free width before they wrap, not only their own first guess.
        if (auto* line = qobject_cast<QBoxLayout*>(row->layout()); line && line->count() > 1) {
            line->setStretch(0, 1);
            line->setStretch(1, 0);
        }
        m_rows[action] = row;
        addRow(row);
    }

    auto* actions = new QWidget(this);
    m_actions = actions;
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    m_firstLine = new QHBoxLayout;
    m_firstLine->setSpacing(8);
    m_secondLine = new QHBoxLayout;
    m_secondLine->setSpacing(8);
    m_replace = new GradientButton(actions);
    m_replace->setObjectName(QStringLiteral("replaceSystemHotkeysButton"));
    m_replace->setPadding(10, 4);
    m_replace->setCornerRadius(6);
    m_desktopSettings = new BorderedButton(actions);
    m_desktopSettings->setObjectName(QStringLiteral("desktopShortcutSettingsButton"));
    // Only where the desktop has a program for its keyboard settings: no dead button.
    m_desktopSettings->setVisible(m_context.services.canOpenShortcutSettings);
    m_reset = new BorderedButton(actions);
    m_reset->setObjectName(QStringLiteral("resetHotkeysButton"));
    m_firstLine->addWidget(m_replace);
    m_firstLine->addWidget(m_desktopSettings);
    m_firstLine->addStretch(1);
    m_firstLine->addWidget(m_reset);
    m_secondLine->addStretch(1);
    column->addLayout(m_firstLine);
    column->addLayout(m_secondLine);
    m_instructions = new QLabel(actions);
    m_instructions->setObjectName(QStringLiteral("replaceInstructions"));
    m_instructions->setForegroundRole(QPalette::PlaceholderText);
    m_instructions->setWordWrap(true);
    column->addWidget(m_instructions);
    addRow(actions);
    // The row's own width decides the wrap; on first showing it is laid out after this section.
    actions->installEventFilter(this);

    connect(m_replace, &QAbstractButton::clicked, this, &HotkeysSection::applyScreenshotKeysPreset);
    connect(m_reset, &QAbstractButton::clicked, this, &HotkeysSection::resetToDefaults);
    connect(m_desktopSettings, &QAbstractButton::clicked, this, [this] {
        if (m_context.services.openShortcutSettings)
            m_context.services.openShortcutSettings();
    });
    refresh();
}

void HotkeysSection::applyScreenshotKeysPreset()
{
    m_context.recordingAction.setValue(std::nullopt);
    m_context.settings.applySystemScreenshotReplacementPreset();
}

void HotkeysSection::resetToDefaults()
{
    m_context.recordingAction.setValue(std::nullopt);
    m_context.settings.resetHotKeysToDefaults();
}

void HotkeysSection::refresh()
{
    const double scale = m_context.settings.uiScale();
    setTitle(L10n::t(L10nKey::settingsSectionHotkeys),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    if (m_commands) {
        m_commands->refresh(scale);
        return;
    }
    const QFont small = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    m_replace->setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
    m_replace->setText(L10n::t(L10nKey::settingsReplaceSystemHotkeys));
    m_desktopSettings->setFont(small);
    m_desktopSettings->setText(L10n::t(L10nKey::settingsMacOSSettings));
    m_reset->setFont(small);
    m_reset->setText(L10n::t(L10nKey::settingsResetHotkeys));
    m_instructions->setFont(small);
    m_instructions->setText(L10n::t(L10nKey::settingsReplaceSystemInstructions));
    arrangeButtons();
}

void HotkeysSection::resizeEvent(QResizeEvent* event)
{
    FormSection::resizeEvent(event);
    arrangeButtons();
}

bool HotkeysSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_actions && event->type() == QEvent::Resize)
        arrangeButtons();
    return FormSection::eventFilter(watched, event);
}

void HotkeysSection::arrangeButtons()
{
    // The commands' list stands in for the buttons where the desktop binds the keys.
    if (!m_actions)
        return;
    const bool desktop = m_context.services.canOpenShortcutSettings;
    const int spacing = m_firstLine->spacing();
    const int replace = m_replace->sizeHint().width();
    const int desktopWidth = desktop ? m_desktopSettings->sizeHint().width() + spacing : 0;
    const int reset = m_reset->sizeHint().width();
    // The row asks only for its tightest arrangement, so that the form can narrow to it.
    m_actions->setMinimumWidth(std::max(replace, desktopWidth + reset));
    const int room = m_actions->width();
    // What does not fit beside the replace button moves to the second line, in the same order:
    // the desktop's settings first, then the reset button, which stays on the right.
    const bool resetFirst = replace + spacing + reset <= room;
    const bool desktopFirst = resetFirst && replace + desktopWidth + spacing + reset <= room;
    const bool desktopIsFirst = m_firstLine->indexOf(m_desktopSettings) >= 0;
    const bool resetIsFirst = m_firstLine->indexOf(m_reset) >= 0;
    if (desktopFirst != desktopIsFirst) {
        (desktopIsFirst ? m_firstLine : m_secondLine)->removeWidget(m_desktopSettings);
        if (desktopFirst)
            m_firstLine->insertWidget(1, m_desktopSettings);
        else
            m_secondLine->insertWidget(0, m_desktopSettings);
    }
    if (resetFirst != resetIsFirst) {
        (resetIsFirst ? m_firstLine : m_secondLine)->removeWidget(m_reset);
        (resetFirst ? m_firstLine : m_secondLine)->addWidget(m_reset);
    }
}

} // namespace quillora

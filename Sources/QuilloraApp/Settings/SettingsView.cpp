#include "Settings/SettingsView.h"

#include "Actions/HotKeyRecordingAction.h"
#include "HotKeys/HotKeyManager.h"
#include "Localization/LocalizationManager.h"
#include "Preferences/AppSettings.h"
#include "Settings/AppearanceSection.h"
#include "Settings/CommentsSection.h"
#include "Settings/GeneralSection.h"
#include "Settings/HotkeysSection.h"
#include "Settings/LibrarySection.h"
#include "Settings/SavingSection.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/StyleSheets.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quillora {

SettingsView::SettingsView(AppSettings& settings, CaptureLibraryStore& library, HotKeyManager& hotKeys,
                           SettingsServices services, QWidget* parent)
    : QWidget(parent)
    , m_recordingAction(new HotKeyRecordingAction(this))
    , m_context(std::make_unique<SettingsContext>(
          SettingsContext{settings, library, hotKeys, std::move(services), *m_recordingAction}))
    , m_summaryLanguage(LocalizationManager::shared().activeLanguage())
{
    setMinimumSize(baseMinimum);
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The form reads down only: the window never gets narrower than the form's rows allow.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto* form = new QWidget(m_scroll);
    form->setObjectName(QStringLiteral("settingsForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(18);
    m_appearance = new AppearanceSection(*m_context, form);
    m_general = new GeneralSection(*m_context, form);
    m_comments = new CommentsSection(*m_context, form);
    m_saving = new SavingSection(*m_context, form);
    m_library = new LibrarySection(*m_context, form);
    m_hotkeys = new HotkeysSection(*m_context, form);
    for (QWidget* section :
         std::initializer_list<QWidget*>{m_appearance, m_general, m_comments, m_saving, m_library, m_hotkeys})
        column->addWidget(section);
    column->addStretch(1);
    m_scroll->setWidget(form);

    // The bound rows follow their own settings; these, changed here or elsewhere (tray menu,
    // editor), also redraw the whole form: a picker's text sets the form's width, the format
    // the file-name example, the look and language everything.
    for (auto signal : AppSettings::Signals{
             &AppSettings::defaultCopyModeChanged, &AppSettings::footerThemeChanged, &AppSettings::exportFormatChanged,
             &AppSettings::exportScaleModeChanged, &AppSettings::retentionPolicyChanged,
             &AppSettings::fileNameTemplateChanged, &AppSettings::appThemeChanged, &AppSettings::uiScaleChanged,
             &AppSettings::saveDirectoryPathChanged, &AppSettings::languagePreferenceChanged})
        connect(&settings, signal, this, &SettingsView::refreshAll);
    connect(&settings, &AppSettings::languagePreferenceChanged, this, &SettingsView::onLanguagePreferenceChanged);
    connect(&hotKeys, &HotKeyManager::desktopBindsShortcutsChanged, this, &SettingsView::followShortcutGuide);
    refreshAll();
}

SettingsView::~SettingsView() = default;

const QString& SettingsView::storageSummary() const
{
    return m_library->storageSummary();
}

const std::optional<QString>& SettingsView::clearMessage() const
{
    return m_library->clearMessage();
}

void SettingsView::refreshStorageSummary()
{
    m_library->refreshStorageSummary();
}

void SettingsView::onLanguagePreferenceChanged()
{
    // The summary is built in the language it is shown in; an old result line goes.
    m_summaryLanguage = LocalizationManager::shared().activeLanguage();
    m_library->dropClearMessage();
    refreshStorageSummary();
}

void SettingsView::followShortcutGuide()
{
    // A recording row goes with its section.
    m_context->recordingAction.setValue(std::nullopt);
    QWidget* form = m_hotkeys->parentWidget();
    auto* fresh = new HotkeysSection(*m_context, form);
    delete form->layout()->replaceWidget(m_hotkeys, fresh);
    delete std::exchange(m_hotkeys, fresh);
    fresh->show();
    refreshAll();
}

void SettingsView::refreshAll()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const double scale = m_context->settings.uiScale();
    setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    m_appearance->refresh();
    m_general->refresh();
    m_comments->refresh();
    m_saving->refresh();
    m_library->refresh();
    m_hotkeys->refresh();
    StyleSheets::setThinScrollBar(*m_scroll->verticalScrollBar());
    // Long texts wrap and rows reflow; what still cannot narrow (a picker, a button) widens the
    // window instead of being cut.
    // Nested layouts keep their old measures until the next layout pass; measured now, they must
    // forget them first.
    for (QLayout* layout : m_scroll->widget()->findChildren<QLayout*>())
        layout->invalidate();
    const int form = m_scroll->widget()->minimumSizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width();
    setMinimumWidth(std::max(baseMinimum.width(), form));
    m_refreshing = false;
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshStorageSummary();
    m_general->refreshLaunchAtLogin();
}

void SettingsView::applyLook()
{
    // The summary is written in a language too; a preference that resolves to the language in use
    // changes nothing, so the language in use is what counts, and a theme or scale keeps the line.
    if (LocalizationManager::shared().activeLanguage() != m_summaryLanguage)
        onLanguagePreferenceChanged();
    refreshAll();
}

} // namespace quillora

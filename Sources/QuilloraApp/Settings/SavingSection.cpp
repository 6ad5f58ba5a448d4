/*
 * Edits how and where captures are saved, and previews the resulting file name. Input goes
 * straight from the widgets into the settings: the pickers through their own binding, the template
 * on each edit, the folder after the chooser returns an absolute path. refresh() carries the
 * stored values back into the widgets and rebuilds the example from them, so the settings, not the
 * widgets, hold the truth.
 */
#include "Settings/SavingSection.h"

#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Settings/ElidedPathLabel.h"
#include "Settings/SettingsContext.h"
#include "Settings/SettingsRules.h"
#include "Theme/QuilTextStyle.h"
#include "Widgets/BorderedButton.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillora {

SavingSection::SavingSection(SettingsContext& context, QWidget* parent)
    : FormSection(parent)
    , m_context(context)
    , m_pickers(*this, context.settings)
{
    // The order of these four calls is the order on screen. The two make functions also create the
    // widgets that refresh() uses unchecked, so they must run before it.
    m_pickers.add(AppSettingEntries::exportFormat, "formatPicker", ExportImageFormats::allCases);
    m_pickers.add(AppSettingEntries::exportScaleMode, "exportScalePicker", ExportScaleModes::allCases);
    addRow(makeTemplateRow());
    addRow(makeFolderRow());

    // The signal used below, textEdited, is emitted for the user's typing but not for setText(),
    // so a refresh of the field is not stored as if it had been typed.
    AppSettings& settings = m_context.settings;
    // Every keystroke is stored; there is no commit step.
    connect(m_template, &QLineEdit::textEdited, &settings, &AppSettings::setFileNameTemplate);
    refresh();
}

QWidget* SavingSection::makeTemplateRow()
{
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The label above the field: beside it, a long label in Spanish, French or Portuguese left the
    // field room for only the template's tail.
    m_templateLabel = new QLabel(row);
    m_template = new QLineEdit(row);
    m_template->setObjectName(QStringLiteral("fileNameTemplateField"));
    column->addWidget(m_templateLabel);
    column->addWidget(m_template);
    m_example = new QLabel(row);
    m_example->setObjectName(QStringLiteral("fileNameExample"));
    m_example->setForegroundRole(QPalette::PlaceholderText);
    m_example->setWordWrap(true);
    column->addWidget(m_example);
    return row;
}

QWidget* SavingSection::makeFolderRow()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    m_folderLabel = new QLabel(row);
    m_folderPath = new ElidedPathLabel(row);
    m_folderPath->setObjectName(QStringLiteral("saveFolderPath"));
    m_chooseFolder = new BorderedButton(row);
    m_chooseFolder->setPadding(12, 5);
    m_chooseFolder->setObjectName(QStringLiteral("chooseFolderButton"));
    line->addWidget(m_folderLabel);
    // The path gets all the width the label and the button leave.
    line->addWidget(m_folderPath, 1);
    line->addWidget(m_chooseFolder);
    connect(m_chooseFolder, &QAbstractButton::clicked, this, &SavingSection::chooseFolder);
    return row;
}

void SavingSection::chooseFolder()
{
    // Without a chooser service the button does nothing.
    if (!m_context.services.chooseFolder)
        return;
    // A relative folder would be resolved against the working folder: it is refused.
    const auto chosen = m_context.services.chooseFolder(window(), m_context.settings.shownSaveDirectoryPath());
    // No choice leaves the stored folder as it was, and so does a relative one: "shots" is
    // dropped, "/srv/shots" is stored.
    if (chosen && QDir::isAbsolutePath(*chosen))
        m_context.settings.setSaveDirectoryPath(*chosen);
}

// The example as of the last refresh(), not computed anew.
QString SavingSection::exampleText() const
{
    return m_example->text();
}

void SavingSection::refresh()
{
    const AppSettings& settings = m_context.settings;
    const double scale = settings.uiScale();
    setTitle(L10n::t(L10nKey::settingsSectionSaving),
             quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_pickers.refresh();
    m_templateLabel->setText(L10n::t(L10nKey::settingsFileNameTemplate));
    m_folderLabel->setText(L10n::t(L10nKey::settingsFolderLabel));
    m_chooseFolder->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    m_chooseFolder->setText(L10n::t(L10nKey::settingsChooseFolder));

    // Setting the text moves the cursor to the end and clears the undo history. When the field
    // already matches the setting, as after a keystroke stored unchanged, it is left alone, so
    // typing in the middle of a template is not disturbed.
    if (m_template->text() != settings.fileNameTemplate()) {
        const QSignalBlocker blocker(m_template);
        m_template->setText(settings.fileNameTemplate());
    }
    m_example->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
    // The clock can be supplied by the services, which makes the example's time predictable;
    // otherwise it is the system's. The example does not tick: it keeps this time until the next
    // refresh.
    const QDateTime now = m_context.services.now ? m_context.services.now() : QDateTime::currentDateTime();
    // Built from the stored template and format, so it describes what the settings hold even if
    // the field were to differ.
    m_example->setText(SettingsRules::fileNameExample(settings.fileNameTemplate(), settings.exportFormat(), now));
    m_folderPath->setPath(settings.shownSaveDirectoryPath());
}

} // namespace quillora

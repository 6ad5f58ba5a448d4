/*
 * Shows the export scale setting as a picker, next to the pixel size that the session reports for
 * it. A click goes through StyleBarActions to the session, and refresh() reads the setting and the
 * size back, so the widgets hold no state of their own that counts. Segment positions stand for
 * positions in ExportScaleModes::allCases in both directions.
 */
#include "Editor/StyleBar/ExportSection.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace quillora {

ExportSection::ExportSection(EditorSession& session, QWidget* parent) : OptionPanel(session, 6, parent)
{
    setObjectName(QStringLiteral("exportSection"));
    m_label = new QLabel(this);
    row().addWidget(m_label);
    QStringList labels;
    // The segments are added in allCases order, because the activated handler turns a segment
    // index back into a mode with allCases[i].
    for (ExportScaleMode mode : ExportScaleModes::allCases)
        labels << shortLabel(mode);
    m_scale = addPicker(QStringLiteral("exportScalePicker"), labels);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("exportPixelSize"));
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row().addWidget(m_size);
    connect(m_scale, &SegmentedPicker::activated, this,
            [this](int i) { StyleBarActions::setExportScale(m_session, ExportScaleModes::allCases[size_t(i)]); });
}

void ExportSection::refresh()
{
    const double scale = uiScale();
    setToolTip(L10n::t(L10nKey::editorExportScaleHelp));
    m_label->setText(L10n::t(L10nKey::editorExportLabel));
    ViewColors::setTextColor(m_label, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    m_label->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale));
    {
        // While the picker is blocked, showing the stored mode cannot reach the activated handler
        // and write the setting again.
        const QSignalBlocker blocker(m_scale);
        // The enum value serves directly as the segment index, so the values must run from 0 in
        // the same order as allCases.
        m_scale->setCurrentIndex(int(m_session.settings().exportScaleMode()));
        // Always the smallest size, whatever the scale.
        m_scale->setMinimumWidth(int(QuilUIScale::scaledDimension(68, scale, 0.95, 1.25)));
        for (int i = 0; i < m_scale->count(); ++i)
            applyControlSize(*m_scale->segment(i), ControlSize::small);
    }
    const std::optional<Size> pixels = m_session.effectiveExportPixelSize();
    // Without a size the label is hidden and its text emptied, so no old size stays behind in it.
    m_size->setVisible(pixels.has_value());
    m_size->setText(pixels ? StyleBarActions::exportSizeText(*pixels) : QString());
    m_size->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::monospaced, scale));
    m_size->setMinimumWidth(int(QuilUIScale::scaledDimension(68, scale, 0.92, 1.4)));
}

} // namespace quillora

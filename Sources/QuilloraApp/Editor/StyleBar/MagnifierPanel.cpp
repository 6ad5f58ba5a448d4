/*
 * Offers the fixed zoom factors as picker segments and ties them to OptionBindings. A click sets
 * the zoom there, and refresh() reads it back to decide which segment is checked.
 */
#include "Editor/StyleBar/MagnifierPanel.h"

#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Localization/L10n.h"
#include "Localization/NumberFormat.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/ViewColors.h"

#include <QLabel>
#include <QSignalBlocker>

namespace quillora {

MagnifierPanel::MagnifierPanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 8, parent)
{
    setObjectName(QStringLiteral("magnifierPanel"));
    m_caption = new QLabel(L10n::t(L10nKey::editorMagnifierZoom), this);
    row().addWidget(m_caption);
    QStringList labels;
    for (const double zoom : zooms)
        labels.append(NumberFormat::factor(zoom));
    m_zoom = addPicker(QStringLiteral("magnifierZoomPicker"), labels);
    // The segments were added in the order of zooms, so the index leads straight back to the
    // factor: segment 0 gives 1.5.
    connect(m_zoom, &SegmentedPicker::activated, this,
            [this](int i) { OptionBindings::setMagnifierZoom(m_session, zooms[size_t(i)]); });
}

void MagnifierPanel::refresh()
{
    const QSignalBlocker blocker(m_zoom);
    const double zoom = OptionBindings::magnifierZoom(m_session);
    // The comparison is exact, which works because 1.5, 2 and 3 have exact double values. A zoom
    // of 2 gives index 1, while 2.5 matches nothing and leaves -1.
    int index = -1;
    for (size_t i = 0; i < zooms.size(); ++i)
        if (zooms[i] == zoom)
            index = int(i);
    m_zoom->setCurrentIndex(index);
    sizePicker(*m_zoom, 140);
    m_caption->setText(L10n::t(L10nKey::editorMagnifierZoom));
    ViewColors::setTextColor(m_caption, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    m_caption->setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, uiScale()));
}

} // namespace quillora

/*
 * Lets the user choose the spotlight's shape and dimming, writing both through OptionBindings.
 * Signals carry the user's choice to the session, while refresh() reads the session again and
 * updates texts, values and sizes together. The label starts with an empty name, so refresh() has
 * to run before the panel is readable.
 */
#include "Editor/StyleBar/SpotlightPanel.h"

#include "Editor/Controls/GridSlider.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/ValueLabel.h"
#include "Localization/L10n.h"

#include <QSignalBlocker>
#include <QToolButton>

namespace quillora {

SpotlightPanel::SpotlightPanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 8, parent)
{
    setObjectName(QStringLiteral("spotlightPanel"));
    m_shape = addPicker(QStringLiteral("spotlightShapePicker"),
                        {L10n::t(L10nKey::editorSpotlightRect), L10n::t(L10nKey::editorSpotlightOval)});
    m_label = new ValueLabel(QString(), 34, this);
    m_label->setObjectName(QStringLiteral("spotlightDimLabel"));
    row().addWidget(m_label);
    m_slider = addSlider(QStringLiteral("spotlightDimSlider"), 0.35, 0.8, 0.05, 84);
    // Index 1 means the oval and any other index the rectangle. The order of the titles above, the
    // segment texts and the index set in refresh() must all agree with this.
    connect(m_shape, &SegmentedPicker::activated, this,
            [this](int i) { OptionBindings::setSpotlightIsEllipse(m_session, i == 1); });
    connect(m_slider, &GridSlider::gridValueChanged, this,
            [this](double v) { OptionBindings::setSpotlightDim(m_session, v); });
}

void SpotlightPanel::refresh()
{
    // The blockers last until refresh() returns, so they also cover the slider update near its
    // end.
    const QSignalBlocker shapeBlocker(m_shape);
    const QSignalBlocker sliderBlocker(m_slider);
    m_shape->segment(0)->setText(L10n::t(L10nKey::editorSpotlightRect));
    m_shape->segment(1)->setText(L10n::t(L10nKey::editorSpotlightOval));
    m_label->setName(L10n::t(L10nKey::editorSpotlightDim));
    m_shape->setCurrentIndex(OptionBindings::spotlightIsEllipse(m_session) ? 1 : 0);
    sizePicker(*m_shape, 150);
    // One reading feeds both label and slider, so they show the same dim: 0.35 appears as 35%
    // beside the slider's lowest position.
    const double dim = OptionBindings::spotlightDim(m_session);
    m_label->setValue(StyleBarActions::percentText(dim), uiScale());
    m_slider->setGridValue(dim);
    sizeSlider(*m_slider);
}

} // namespace quillora

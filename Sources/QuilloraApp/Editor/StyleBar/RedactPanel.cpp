/*
 * Connects a mode picker and a strength slider to the redaction settings reached through
 * OptionBindings. A user's change goes from the control's signal to a setter there, and refresh()
 * carries values the other way, from the session to the controls. The constructor fixes the number
 * of segments; refresh() only renames them, so a language change needs no new picker.
 */
#include "Editor/StyleBar/RedactPanel.h"

#include "Editor/Controls/GridSlider.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/ValueLabel.h"
#include "Localization/L10n.h"

#include <QSignalBlocker>
#include <QToolButton>

namespace quillora {

RedactPanel::RedactPanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 8, parent)
{
    setObjectName(QStringLiteral("redactPanel"));
    QStringList titles;
    // Segments follow the order of allCases, which lets the activated handler turn an index
    // straight back into a mode.
    for (RedactMode mode : RedactModes::allCases)
        titles << displayName(mode);
    m_mode = addPicker(QStringLiteral("redactModePicker"), titles);
    m_label = new ValueLabel(QString(), 38, this);
    m_label->setObjectName(QStringLiteral("redactStrengthLabel"));
    row().addWidget(m_label);
    m_slider = addSlider(QStringLiteral("redactStrengthSlider"), 0.5, 2.2, 0.1, 82);
    connect(m_mode, &SegmentedPicker::activated, this,
            [this](int i) { OptionBindings::setRedactMode(m_session, RedactModes::allCases[size_t(i)]); });
    connect(m_slider, &GridSlider::gridValueChanged, this,
            [this](double v) { OptionBindings::setRedactStrength(m_session, v); });
}

void RedactPanel::refresh()
{
    const QSignalBlocker modeBlocker(m_mode);
    const QSignalBlocker sliderBlocker(m_slider);
    for (size_t i = 0; i < RedactModes::allCases.size(); ++i)
        m_mode->segment(int(i))->setText(displayName(RedactModes::allCases[i]));
    m_label->setName(L10n::t(L10nKey::editorRedactStrength));
    const RedactMode mode = OptionBindings::redactMode(m_session);
    // This cast needs each mode's numeric value to equal its position in allCases, otherwise the
    // wrong segment is highlighted.
    m_mode->setCurrentIndex(int(mode));
    sizePicker(*m_mode, 242);
    const bool strength = mode != RedactMode::solid;
    m_label->setVisible(strength);
    m_slider->setVisible(strength);
    // Label and slider are filled in even while hidden for the solid mode. A strength of 0.5 reads
    // as 50%.
    const double value = OptionBindings::redactStrength(m_session);
    m_label->setValue(StyleBarActions::percentText(value), uiScale());
    m_slider->setGridValue(value);
    sizeSlider(*m_slider);
}

} // namespace quillora

/*
 * Edits the line width and the filled state through OptionBindings, with the fill checkbox shown
 * on request. The owner calls setShowsFill() to say whether the checkbox applies, and refresh()
 * then loads the values and applies that choice again. The checkbox starts without text and gets
 * it in refresh().
 */
#include "Editor/StyleBar/StrokePanel.h"

#include "Editor/Controls/GridSlider.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/ValueLabel.h"
#include "Localization/L10n.h"

#include <QSignalBlocker>

namespace quillora {

StrokePanel::StrokePanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 6, parent)
{
    setObjectName(QStringLiteral("strokePanel"));
    m_label = new ValueLabel(QString(), 20, this);
    m_label->setObjectName(QStringLiteral("strokeWidthLabel"));
    row().addWidget(m_label);
    m_slider = addSlider(QStringLiteral("strokeWidthSlider"), 2, 14, 1, 90);
    m_fill = addCheckbox(QStringLiteral("strokeFill"), QString());
    connect(m_slider, &GridSlider::gridValueChanged, this,
            [this](double v) { OptionBindings::setLineWidth(m_session, v); });
    connect(m_fill, &QCheckBox::toggled, this, [this](bool on) { OptionBindings::setFilled(m_session, on); });
}

// The flag is kept as well as applied, because refresh() sets the checkbox's visibility from it.
void StrokePanel::setShowsFill(bool showsFill)
{
    m_showsFill = showsFill;
    m_fill->setVisible(showsFill);
}

void StrokePanel::refresh()
{
    const QSignalBlocker sliderBlocker(m_slider);
    // QCheckBox emits toggled for setChecked() too, so without this blocker loading the state
    // would call setFilled().
    const QSignalBlocker fillBlocker(m_fill);
    m_label->setName(L10n::t(L10nKey::editorStrokeWidth));
    m_fill->setText(L10n::t(L10nKey::editorStrokeFill));
    const double width = OptionBindings::lineWidth(m_session);
    // The label drops any fraction while the slider gets the full value: a width of 3.7 reads 3.
    m_label->setValue(StyleBarActions::wholeText(width), uiScale());
    m_slider->setGridValue(width);
    sizeSlider(*m_slider);
    m_fill->setChecked(OptionBindings::filled(m_session));
    sizeCheckbox(*m_fill);
    m_fill->setVisible(m_showsFill);
}

} // namespace quillora

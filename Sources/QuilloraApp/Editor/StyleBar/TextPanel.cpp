/*
 * Shows the font size and background switch of text and passes edits on, keeping no value of its
 * own. A user's change goes through OptionBindings to the session; refresh reads both values back
 * and also fills in the translated texts and scaled sizes, which the constructor leaves unset.
 */
#include "Editor/StyleBar/TextPanel.h"

#include "Editor/Controls/GridSlider.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/ValueLabel.h"
#include "Localization/L10n.h"

#include <QSignalBlocker>

namespace quillora {

TextPanel::TextPanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 6, parent)
{
    setObjectName(QStringLiteral("textPanel"));
    m_label = new ValueLabel(QString(), 22, this);
    m_label->setObjectName(QStringLiteral("textFontLabel"));
    row().addWidget(m_label);
    m_slider = addSlider(QStringLiteral("textFontSlider"), 12, 42, 2, 90);
    m_background = addCheckbox(QStringLiteral("textBackground"), QString());
    connect(m_slider, &GridSlider::gridValueChanged, this,
            [this](double v) { OptionBindings::setFontSize(m_session, v); });
    connect(m_background, &QCheckBox::toggled, this,
            [this](bool on) { OptionBindings::setHasBackground(m_session, on); });
}

void TextPanel::refresh()
{
    // Setting the slider and the checkbox below would otherwise fire the constructor's connections
    // and write the values just read back into the session as if the user had edited them.
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker backgroundBlocker(m_background);
    m_label->setName(L10n::t(L10nKey::editorTextFont));
    m_background->setText(L10n::t(L10nKey::editorTextBackground));
    const double size = OptionBindings::fontSize(m_session);
    m_label->setValue(StyleBarActions::wholeText(size), uiScale());
    m_slider->setGridValue(size);
    sizeSlider(*m_slider);
    m_background->setChecked(OptionBindings::hasBackground(m_session));
    sizeCheckbox(*m_background);
}

} // namespace quillora

/*
 * Builds the row of controls that a style bar section consists of, and sizes those controls. A
 * derived constructor calls the add functions, which make the panel the control's parent, append
 * it to the row and return a pointer for the section to keep. The section's refresh() then calls
 * the size functions, which read the interface scale from the session's settings on each call, so
 * no scale is stored here.
 */
#include "Editor/StyleBar/OptionPanel.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/GridSlider.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/Session/EditorSession.h"

#include "Preferences/AppSettings.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Widgets/CheckBox.h"

#include <QToolButton>

namespace quillora {

// The session is held by reference, so it must outlive the panel. The layout is installed on the
// panel, and Qt deletes it together with the widget.
OptionPanel::OptionPanel(EditorSession& session, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
}

double OptionPanel::uiScale() const
{
    return m_session.settings().uiScale();
}

SegmentedPicker* OptionPanel::addPicker(const QString& objectName, const QStringList& titles)
{
    auto* picker = new SegmentedPicker(titles, this);
    picker->setObjectName(objectName);
    m_row->addWidget(picker);
    return picker;
}

GridSlider* OptionPanel::addSlider(const QString& objectName, double minimum, double maximum, double step, int width)
{
    auto* slider = new GridSlider(minimum, maximum, step, this);
    slider->setObjectName(objectName);
    slider->setFixedWidth(width);
    m_row->addWidget(slider);
    return slider;
}

QCheckBox* OptionPanel::addCheckbox(const QString& objectName, const QString& title)
{
    auto* checkbox = new CheckBox(title, this);
    checkbox->setObjectName(objectName);
    m_row->addWidget(checkbox);
    return checkbox;
}

// A base of 242 gives a minimum of at most 319: 242 × 1.32 is 319.44 and the cast drops the
// fraction.
void OptionPanel::sizePicker(SegmentedPicker& picker, double baseWidth) const
{
    // At least the scaled width; wider only where a language's segment texts need it.
    picker.setMinimumWidth(int(QuilUIScale::scaledDimension(baseWidth, uiScale(), 0.95, 1.32)));
    // Picker and segments get the same size, worked out once.
    const ControlSize size = controlSizeFor(uiScale());
    applyControlSize(picker, size);
    for (int i = 0; i < picker.count(); ++i)
        applyControlSize(*picker.segment(i), size);
}

void OptionPanel::sizeSlider(GridSlider& slider) const
{
    applyControlSize(slider, controlSizeFor(uiScale()));
}

void OptionPanel::sizeCheckbox(QCheckBox& checkbox) const
{
    checkbox.setFont(quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, uiScale()));
}

} // namespace quillora

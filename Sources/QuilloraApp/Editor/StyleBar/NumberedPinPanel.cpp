/*
 * Edits the numbering options of the document and owns the popover with further pin settings. The
 * controls write through OptionBindings, and refresh() brings the document's values back into them
 * with signals blocked, so that showing a value does not count as an edit. The constructor leaves
 * most texts, fonts and style sheets to refresh(), which must run before the panel looks complete.
 * The popover lives from one togglePopover() to its dismissal, and m_popover is null in between.
 */
#include "Editor/StyleBar/NumberedPinPanel.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/GridSlider.h"
#include "Editor/Controls/Popover.h"
#include "Editor/PinSettings/PinSettingsPopoverView.h"
#include "Editor/StyleBar/OptionBindings.h"
#include "Editor/StyleBar/StyleBarActions.h"
#include "Editor/StyleBar/ValueLabel.h"
#include "Localization/L10n.h"
#include "Theme/Icons.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/StyleSheets.h"

#include <QFrame>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

namespace quillora {

NumberedPinPanel::NumberedPinPanel(EditorSession& session, QWidget* parent) : OptionPanel(session, 8, parent)
{
    setObjectName(QStringLiteral("numberedPinPanel"));
    m_label = new ValueLabel(QString(), 22, this);
    m_label->setObjectName(QStringLiteral("pinSizeLabel"));
    row().addWidget(m_label);
    m_slider = addSlider(QStringLiteral("pinSizeSlider"), 18, 64, 2, 84);
    connect(m_slider, &GridSlider::gridValueChanged, this,
            [this](double v) { OptionBindings::setPinDiameter(m_session, v); });
    auto* presets = new QHBoxLayout;
    presets->setSpacing(3);
    // The buttons go into m_presets in allCases order; refresh() relies on this when it uses one
    // index for both lists.
    for (PinBadgeSize size : PinBadgeSizes::allCases) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pinPreset.") + displayName(size));
        button->setText(displayName(size));
        connect(button, &QToolButton::clicked, this,
                [this, size] { OptionBindings::applySizePreset(m_session, size); });
        presets->addWidget(button);
        m_presets.append(button);
    }
    row().addLayout(presets);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(16);
    row().addWidget(divider);

    m_style = new QToolButton(this);
    m_style->setObjectName(QStringLiteral("pinStyleMenu"));
    m_style->setPopupMode(QToolButton::InstantPopup);
    m_styleMenu = new QMenu(m_style);
    // The actions start without text. Each carries its style as an int in its data, from which
    // refresh() derives both the text and the check mark.
    for (NumberingStyle style : NumberingStyles::allCases) {
        QAction* action = m_styleMenu->addAction(QString());
        action->setCheckable(true);
        action->setData(int(style));
        // QAction emits triggered when the user picks the entry but not on setChecked(), so
        // marking the current style in refresh() cannot set it again.
        connect(action, &QAction::triggered, this, [this, style] { OptionBindings::setPinStyle(m_session, style); });
    }
    m_style->setMenu(m_styleMenu);
    row().addWidget(m_style);
    m_comments = addCheckbox(QStringLiteral("pinComments"), QString());
    // Unlike triggered above, toggled also fires when code calls setChecked(), which is why
    // refresh() has to block this checkbox.
    connect(m_comments, &QCheckBox::toggled, this,
            [this](bool on) { OptionBindings::setIncludeComments(m_session, on); });
    m_options = new QToolButton(this);
    m_options->setObjectName(QStringLiteral("pinMoreOptions"));
    connect(m_options, &QToolButton::clicked, this, &NumberedPinPanel::togglePopover);
    row().addWidget(m_options);
}

NumberedPinPanel::~NumberedPinPanel()
{
    // Closed here, while the panel is whole, rather than by the child clean-up after it.
    if (m_popover) {
        // The connection is cut first, so the dismissed handler cannot run on the panel while the
        // popover is being deleted. Deleting the popover also takes it out of the panel's
        // children, so the later child clean-up does not meet it again.
        m_popover->disconnect(this);
        delete m_popover;
    }
}

void NumberedPinPanel::togglePopover()
{
    // A second click closes the open popover. The pointer is not cleared here; that is left to the
    // dismissed handler.
    if (m_popover) {
        m_popover->close();
        return;
    }
    m_popover = new Popover(this);
    m_popover->setObjectName(QStringLiteral("pinSettingsPopoverWindow"));
    // Qt deletes the popover after it closes, so m_popover must not outlive it; the dismissed
    // handler below sets it to null.
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->setContent(new PinSettingsPopoverView(m_session, m_popover));
    // Kept so that refresh() can tell whether the interface scale has changed since the content
    // was built.
    m_popoverScale = uiScale();
    connect(m_popover, &Popover::dismissed, this, [this] { m_popover = nullptr; });
    m_popover->showBelow(*m_options);
}

void NumberedPinPanel::refresh()
{
    const double scale = uiScale();
    // The popover's pickers and stepper take their sizes when built: open across a change of the
    // interface scale (the text-size keys reach it), it is built again at the new one.
    if (m_popover && scale != m_popoverScale) {
        // The new scale is stored before the rebuild, so a refresh() set off by the rebuild would
        // find equal scales and not build the content a second time.
        m_popoverScale = scale;
        m_popover->setContent(new PinSettingsPopoverView(m_session, m_popover));
        m_popover->showBelow(*m_options);
    }
    // Both blockers last to the end of the function and so cover setGridValue() and setChecked()
    // further down. Without them a refresh could call setPinDiameter() or setIncludeComments(),
    // which change the document's options and save.
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker commentsBlocker(m_comments);
    m_label->setName(L10n::t(L10nKey::editorPinSize));
    m_comments->setText(L10n::t(L10nKey::numberingComments));
    const double diameter = OptionBindings::pinDiameter(m_session);
    // The label shows the document's diameter, not the slider's position, so a diameter that is
    // not a slider step is still given by its own value.
    m_label->setValue(StyleBarActions::roundedText(diameter), scale);
    m_slider->setGridValue(diameter);
    sizeSlider(*m_slider);
    const QSize presetSize(int(QuilUIScale::scaledDimension(24, scale, 0.92, 1.4)),
                           int(QuilUIScale::scaledDimension(20, scale, 0.92, 1.4)));
    const QString input = StyleSheets::css(QuilloraTheme::color(QuilloraTheme::ColorRole::input));
    for (qsizetype i = 0; i < m_presets.size(); ++i) {
        const PinBadgeSize preset = PinBadgeSizes::allCases[std::size_t(i)];
        // At most one button is current: a diameter of 30.3 marks the preset of 30, and 34 marks
        // none, since it lies more than half a point from 30 and from 38.
        const bool current = OptionBindings::isCurrentPreset(diameter, preset);
        QToolButton& button = *m_presets[i];
        button.setToolTip(
            L10n::t(L10nKey::editorPinSizePresetHelp, {{QStringLiteral("preset"), quillora::displayName(preset)},
                                                       {QStringLiteral("px"), int(quillora::diameter(preset))}}));
        button.setProperty("current", current);
        button.setMinimumSize(presetSize);
        button.setFont(quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale));
        // The two-argument arg() fills the markers by number, not by place: the gradient goes to
        // %1 and the text colour to %2, although %2 comes first in the string.
        StyleSheets::setIfChanged(
            button, current ? QStringLiteral("QToolButton{color:%2;border:none;border-radius:5px;background:%1;}")
                                  .arg(StyleSheets::gradient(),
                                       StyleSheets::css(QuilloraTheme::color(QuilloraTheme::ColorRole::onAccent)))
                            : QStringLiteral("QToolButton{border:none;border-radius:5px;background:%1;}").arg(input));
    }
    const NumberingStyle style = OptionBindings::pinStyle(m_session);
    {
        const QSignalBlocker menuBlocker(m_styleMenu);
        // The actions are in no exclusive group, and a click flips the check mark of the clicked
        // one alone. Setting each of them here leaves just the document's style checked.
        for (QAction* action : m_styleMenu->actions()) {
            const QSignalBlocker actionBlocker(action);
            action->setText(displayName(static_cast<NumberingStyle>(action->data().toInt())));
            action->setChecked(action->data().toInt() == int(style));
        }
    }
    m_style->setText(displayName(style));
    applyControlSize(*m_style, controlSizeFor(scale));
    m_style->setFont(quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, scale));
    // One indicator, ours, after the text; Qt's own arrow would sit over the text.
    const QColor secondary = QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText);
    const int compact = iconPixels(QuilIconSize::compact, scale);
    m_style->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With the text beside the icon, Qt puts the icon first. The right-to-left direction swaps the
    // two, so the chevron follows the text.
    m_style->setLayoutDirection(Qt::RightToLeft);
    m_style->setIcon(Icons::named(QStringLiteral("chevron.up.chevron.down"), compact, secondary));
    m_style->setIconSize(QSize(compact, compact));
    StyleSheets::setIfChanged(*m_style,
                              QStringLiteral("QToolButton{border:1px solid %1;border-radius:6px;padding:2px 8px;"
                                             "background:%2;}QToolButton::menu-indicator{image:none;width:0px;}")
                                  .arg(StyleSheets::css(QuilloraTheme::color(QuilloraTheme::ColorRole::divider)),
                                       StyleSheets::css(QuilloraTheme::color(QuilloraTheme::ColorRole::card))));
    m_comments->setChecked(OptionBindings::includeComments(m_session));
    m_comments->setFont(quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, scale));
    m_options->setText(L10n::t(L10nKey::editorPinMoreOptions));
    m_options->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_options->setIcon(Icons::named(QStringLiteral("slider.horizontal.3"), compact, secondary));
    m_options->setIconSize(QSize(compact, compact));
    m_options->setFont(quilFont(QuilTextStyle::caption, FontWeight::medium, FontDesign::standard, scale));
    StyleSheets::setIfChanged(
        *m_options, QStringLiteral("QToolButton{border:none;border-radius:6px;padding:3px 8px;background:%1;color:%2;}")
                        .arg(input, StyleSheets::css(secondary)));
}

} // namespace quillora

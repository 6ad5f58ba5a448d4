/*
 * Builds the pin options form once and then keeps it in step with the document. A user's change
 * goes through PinSettingsBindings to the document, whose stateChanged signal calls refresh, which
 * reads the options back into the controls. refresh blocks the controls' signals as it fills them,
 * so showing a value does not write it again. The session is held by reference and must outlive
 * the view.
 */
#include "Editor/PinSettings/PinSettingsPopoverView.h"

#include "Editor/Controls/ControlSize.h"
#include "Editor/Controls/LetterStepper.h"
#include "Editor/Controls/SegmentedPicker.h"
#include "Editor/PinSettings/PinSettingsBindings.h"
#include "Editor/Session/EditorSession.h"
#include "Localization/L10n.h"
#include "Preferences/AppSettings.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/CheckBox.h"
#include "Widgets/Divider.h"
#include "Widgets/ViewColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillora {

PinSettingsPopoverView::PinSettingsPopoverView(EditorSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("pinSettingsPopover"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);
    m_title = new QLabel(this);
    column->addWidget(m_title);

    auto* startRow = new QHBoxLayout;
    m_startLabel = new QLabel(this);
    startRow->addWidget(m_startLabel);
    startRow->addStretch(1);
    m_start = new LetterStepper(this);
    m_start->setObjectName(QStringLiteral("pinStartStepper"));
    // Set before valueChanged is connected: raising the minimum to 1 moves the spin box off its
    // initial 0, which would otherwise be written to the document as a new start number.
    m_start->setRange(PinSettingsBindings::minimumStartNumber, PinSettingsBindings::maximumStartNumber);
    m_start->setMinimumWidth(24);
    startRow->addWidget(m_start);
    column->addLayout(startRow);

    QStringList shapes;
    for (PinBadgeShape shape : PinBadgeShapes::allCases)
        shapes << displayName(shape);
    m_shape = new SegmentedPicker(shapes, this);
    m_shape->setObjectName(QStringLiteral("pinShapePicker"));
    column->addWidget(m_shape);
    // The text is left empty because refresh fills it in.
    m_outline = new CheckBox(QString(), this);
    m_outline->setObjectName(QStringLiteral("pinOutline"));
    column->addWidget(m_outline);
    column->addWidget(new Divider(Qt::Horizontal, this));
    auto* help = new QVBoxLayout;
    help->setSpacing(5);
    // Four labels, one for each key in refresh; both loops and the key list must change together.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(this);
        help->addWidget(label);
        m_help.append(label);
    }
    column->addLayout(help);

    connect(m_start, &QSpinBox::valueChanged, this,
            [this](int value) { PinSettingsBindings::setStartNumber(m_session, value); });
    // A click looks the shape up by position, while refresh checks the segment at int(badgeShape),
    // so the enum's values must match the order of allCases.
    connect(m_shape, &SegmentedPicker::activated, this,
            [this](int i) { PinSettingsBindings::setShape(m_session, PinBadgeShapes::allCases[size_t(i)]); });
    connect(m_outline, &QCheckBox::toggled, this, [this](bool on) { PinSettingsBindings::setOutline(m_session, on); });
    // Changes made outside this view reach the controls this way too.
    connect(session.document(), &AnnotationDocument::stateChanged, this, &PinSettingsPopoverView::refresh);
    refresh();
}

void PinSettingsPopoverView::refresh()
{
    const double scale = m_session.settings().uiScale();
    const NumberingOptions& options = m_session.document()->numberingOptions();
    // The fixed width is what the help texts wrap to.
    setFixedWidth(int(QuilUIScale::scaledDimension(290, scale, 0.95, 1.35)));
    m_title->setFont(quilFont(QuilTextStyle::heading, std::nullopt, FontDesign::standard, scale));
    m_title->setText(L10n::t(L10nKey::numberingBarTitle));
    m_title->setStyleSheet(
        QStringLiteral("color:%1;").arg(QuilloraTheme::color(QuilloraTheme::ColorRole::accent).name()));
    m_startLabel->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    m_startLabel->setText(L10n::t(L10nKey::numberingStart));
    ViewColors::setTextColor(m_startLabel, QuilloraTheme::color(QuilloraTheme::ColorRole::secondaryText));
    const ControlSize size = controlSizeFor(scale);
    {
        // setNumberingStyle moves the value away and back, and without the blocker both steps
        // would reach setStartNumber as if typed.
        const QSignalBlocker blocker(m_start);
        m_start->setNumberingStyle(options.style);
        // Clamped while still 64 bits wide, as a large number could change its value when cast to
        // int. A stored 1200 would show as 999 and stay 1200 in the document.
        m_start->setValue(int(std::clamp<std::int64_t>(options.startNumber, PinSettingsBindings::minimumStartNumber,
                                                       PinSettingsBindings::maximumStartNumber)));
        applyControlSize(*m_start, size);
        // Comes after applyControlSize, which sets a font of its own.
        m_start->setFont(quilFont(QuilTextStyle::body, FontWeight::bold, FontDesign::monospaced, scale));
    }
    {
        const QSignalBlocker blocker(m_shape);
        m_shape->setCurrentIndex(int(options.badgeShape));
        applyControlSize(*m_shape, size);
        for (int i = 0; i < m_shape->count(); ++i)
            applyControlSize(*m_shape->segment(i), size);
    }
    {
        // setChecked emits toggled when the state changes, which would call setOutline.
        const QSignalBlocker blocker(m_outline);
        m_outline->setText(L10n::t(L10nKey::numberingOutline));
        m_outline->setChecked(options.showWhiteOutline);
        m_outline->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    }
    const L10nKey keys[] = {L10nKey::numberingHelpTitle, L10nKey::numberingHelpClick, L10nKey::numberingHelpDrag,
                            L10nKey::numberingHelpDoubleClick};
    for (int i = 0; i < 4; ++i) {
        // The first line is the heading of the help, hence the heavier weight.
        m_help[i]->setFont(quilFont(QuilTextStyle::caption, i == 0 ? FontWeight::semibold : FontWeight::regular,
                                    FontDesign::standard, scale));
        m_help[i]->setText(L10n::t(keys[i]));
        m_help[i]->setWordWrap(true);
    }
}

void PinSettingsPopoverView::applyLook()
{
    refresh();
}

} // namespace quillora

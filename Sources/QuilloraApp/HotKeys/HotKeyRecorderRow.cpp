/*
 * Runs one shortcut row around a recording value that it shares with other rows: a row is
 * recording while that value equals its action. Clicking the recorder button sets the value,
 * suspends the action hot keys and installs an event filter on the application, which feeds key
 * presses to handleKey. Each way out of a recording goes through cleanupMonitor, which removes the
 * filter and, if told to, resumes the hot keys. The visible state is rebuilt in refresh from the
 * settings, the hot key manager and the shared value, so handlers change state first and refresh
 * afterwards.
 */
#include "HotKeys/HotKeyRecorderRow.h"

#include "Actions/HotKeyBinding.h"
#include "Actions/HotKeyRecordingAction.h"
#include "HotKeys/HotKeyManager.h"
#include "Localization/L10n.h"
#include "Platform/KeyPositions.h"
#include "Preferences/AppSettings.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillora {
namespace {

// The same in both appearances.
const QColor systemOrange = QuilloraTheme::color(QuilloraTheme::ColorRole::warning, Appearance::light);

// A filled circle with a cross cut out of it, the clear button's symbol.
QIcon clearSymbol(double size, const QColor& color, double devicePixelRatio)
{
    // The pixmap is sized in device pixels, rounded up: size 15 at ratio 1.5 gives 22.5, so 23.
    // Setting the ratio on it lets the drawing below keep to logical coordinates.
    const int pixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, size, size));
    // Clear mode erases what the pen covers, whatever its colour, so the cross is a hole that
    // shows the button behind it.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Never thinner than 1: size 8 would give 0.88 and is raised to 1, size 16 gives 1.76.
    QPen cross(color, std::max(1.0, size * 0.11));
    cross.setCapStyle(Qt::RoundCap);
    cross.setJoinStyle(Qt::RoundJoin);
    painter.setPen(cross);
    const double near = size * 0.33;
    const double far = size * 0.67;
    painter.drawLine(QPointF(near, near), QPointF(far, far));
    painter.drawLine(QPointF(far, near), QPointF(near, far));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Builds the widgets without fonts, colours or most texts; the refresh at the end supplies them
// and has to come last, as it touches every widget made here.
HotKeyRecorderRow::HotKeyRecorderRow(GlobalHotKeyAction action, AppSettings& settings, HotKeyManager& hotKeys,
                                     HotKeyRecordingAction& recordingAction, QWidget* parent)
    : QWidget(parent)
    , m_action(action)
    , m_settings(settings)
    , m_hotKeys(hotKeys)
    , m_recordingAction(&recordingAction)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    left->addWidget(m_name);
    m_warning = new QWidget(this);
    auto* warningLayout = new QHBoxLayout(m_warning);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    warningLayout->setSpacing(4);
    m_warningIcon = new QLabel(QStringLiteral("\u26A0"), m_warning);
    m_warningLabel = new QLabel(m_warning);
    m_warningLabel->setObjectName(QStringLiteral("warningLabel"));
    warningLayout->addWidget(m_warningIcon);
    warningLayout->addWidget(m_warningLabel, 1);
    left->addWidget(m_warning);
    row->addLayout(left);
    row->addStretch(1);

    auto* right = new QHBoxLayout;
    right->setSpacing(4);
    m_recorder = new HotKeyRecorderButton(this);
    m_recorder->setObjectName(QStringLiteral("recorderButton"));
    m_recorder->setCursor(Qt::PointingHandCursor);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setAutoRaise(true);
    right->addWidget(m_recorder);
    right->addWidget(m_clear);
    row->addLayout(right);

    // A second click cancels the recording and leaves the stored binding as it was.
    connect(m_recorder, &QAbstractButton::clicked, this, [this] {
        if (isRecording()) {
            stopRecording();
        } else {
            startRecording();
        }
    });
    // Clearing also ends a recording of this row, so that its key filter does not stay behind
    // waiting for a key.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (isRecording()) {
            stopRecording();
        }
        m_settings.setBinding(std::nullopt, m_action);
    });
    connect(&recordingAction, &HotKeyRecordingAction::valueChanged, this, &HotKeyRecorderRow::onRecordingActionChanged);
    // A binding changed in another row can create or resolve a conflict here, so each row listens
    // to the settings as a whole rather than to its own action.
    connect(&m_settings, &AppSettings::hotKeyOverridesChanged, this, &HotKeyRecorderRow::refresh);
    connect(&m_hotKeys, &HotKeyManager::failedRegistrationsChanged, this, &HotKeyRecorderRow::refresh);
    connect(&m_hotKeys, &HotKeyManager::assignedTriggersChanged, this, &HotKeyRecorderRow::refresh);
    refresh();
}

// The filter has to come off while this class's members still exist: once the QWidget base is
// being destroyed, the hideEvent override can no longer run.
HotKeyRecorderRow::~HotKeyRecorderRow()
{
    disappear();
}

// The QPointer turns null when the shared object is destroyed, and the row then counts as not
// recording. An empty value equals no action.
bool HotKeyRecorderRow::isRecording() const
{
    return m_recordingAction && m_recordingAction->value() == m_action;
}

// isHidden reflects the row's own setVisible call, so the answer is right even before the window
// is shown. The label keeps its last text after a warning ends, so its text alone would not tell.
QString HotKeyRecorderRow::warningText() const
{
    return m_warning->isHidden() ? QString() : m_warningLabel->text();
}

// Sees events for the application's objects before they do; returning true keeps an event from its
// target.
bool HotKeyRecorderRow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_monitorInstalled) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed so that no application shortcut fires; the key then arrives as a press.
        event->accept();
        return true;
    case QEvent::KeyPress: handleKey(*static_cast<QKeyEvent*>(event)); return true;
    // Mouse events pass through, so the recorder and clear buttons still work during a recording.
    default: return QWidget::eventFilter(watched, event);
    }
}

void HotKeyRecorderRow::hideEvent(QHideEvent* event)
{
    // Also sent when the settings window is hidden or closed, which only hides it: without this
    // every global shortcut would stay off until the program restarts.
    disappear();
    QWidget::hideEvent(event);
}

// Fonts, colours and translated texts are read afresh in refresh, so a change of look needs
// nothing more.
void HotKeyRecorderRow::applyLook()
{
    refresh();
}

// The shared value is set first, so that a row recording until now hears of it and drops its
// filter without resuming the hot keys. The suspension and this row's own filter follow.
void HotKeyRecorderRow::startRecording()
{
    if (m_recordingAction) {
        m_recordingAction->setValue(m_action);
    }
    m_hotKeys.suspendActionsForRecording();
    if (!m_monitorInstalled) {
        qApp->installEventFilter(this);
        m_monitorInstalled = true;
    }
    refresh();
}

// The filter goes before the shared value is emptied: onRecordingActionChanged then finds no
// monitor and does not resume the hot keys a second time. The value is emptied only if it is this
// row's, so another row's recording survives.
void HotKeyRecorderRow::stopRecording()
{
    cleanupMonitor(true);
    if (isRecording()) {
        m_recordingAction->setValue(std::nullopt);
    }
    refresh();
}

// `resumeHotKeys` is false only when another row takes over the recording. With true the hot keys
// are resumed even if this row had no filter to remove.
void HotKeyRecorderRow::cleanupMonitor(bool resumeHotKeys)
{
    if (m_monitorInstalled) {
        qApp->removeEventFilter(this);
        m_monitorInstalled = false;
    }
    if (resumeHotKeys) {
        m_hotKeys.resumeActionsAfterRecording(m_settings);
    }
}

void HotKeyRecorderRow::onRecordingActionChanged(std::optional<GlobalHotKeyAction> value)
{
    // Another row that starts recording keeps the hot keys suspended; none resumes them.
    if (value != m_action && m_monitorInstalled) {
        // If this row holds the filter and the value changes to another action, this passes false
        // and the hot keys stay off; if the value was emptied, it passes true and they come back.
        cleanupMonitor(!value.has_value());
    }
    refresh();
}

// Rows are also hidden or destroyed while idle or while another row records, so the hot keys are
// resumed only by the row that holds the filter.
void HotKeyRecorderRow::disappear()
{
    if (m_monitorInstalled) {
        cleanupMonitor(true);
    }
    if (isRecording()) {
        m_recordingAction->setValue(std::nullopt);
    }
}

// Escape and the bare delete keys are tested before a binding is made, so neither gets recorded as
// a shortcut. Escape cancels with or without modifiers. A key with no known position matches
// neither test and goes on to HotKeyBinding::from.
void HotKeyRecorderRow::handleKey(const QKeyEvent& event)
{
    // By position, so the keys stay where they are on any layout.
    const std::optional<Qt::Key> key = KeyPositions::qtKeyFromEvent(event);
    if (key == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    const bool deleteKey = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    // With one of the shortcut modifiers held, Backspace and Delete fall through and may become a
    // shortcut themselves.
    if (deleteKey && !(event.modifiers() & HotKeyBinding::shortcutModifiers)) {
        m_settings.setBinding(std::nullopt, m_action);
        stopRecording();
        return;
    }
    if (const std::optional<HotKeyBinding> binding = HotKeyBinding::from(event)) {
        // Stored even when another action has it: both rows then show the conflict.
        m_settings.setBinding(binding, m_action);
        // Follows the store because stopping hands the settings to the hot key manager, which then
        // finds the new binding in them.
        stopRecording();
        return;
    }
    // The recording goes on after the beep, so the user can try other keys.
    QApplication::beep();
}

// Works everything out again from the current state, so any signal may call it, in any order, once
// the widgets exist.
void HotKeyRecorderRow::refresh()
{
    const double scale = m_settings.uiScale();
    const bool recording = isRecording();
    const std::optional<HotKeyBinding> binding = m_settings.binding(m_action);
    const std::vector<GlobalHotKeyAction> conflicts = m_settings.conflictingActions(m_action);
    const bool refused = m_hotKeys.failedRegistrations().contains(m_action);
    const bool warned = !conflicts.empty() || refused;

    m_name->setFont(quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale));
    m_name->setText(displayName(m_action));

    // There is one label for both warnings, and a conflict takes precedence over a refusal. With
    // neither, the old text stays in the label and the whole warning is hidden below.
    if (!conflicts.empty()) {
        QStringList names;
        for (const GlobalHotKeyAction other : conflicts) {
            names << displayName(other);
        }
        m_warningLabel->setText(L10n::t(L10nKey::hotkeyConflictWith, {{QStringLiteral("names"), names.join(", ")}}));
    } else if (refused) {
        m_warningLabel->setText(L10n::t(L10nKey::hotkeyOccupied));
    }
    const QFont caption = quilFont(QuilTextStyle::caption, std::nullopt, FontDesign::standard, scale);
    QPalette warningPalette = m_warning->palette();
    warningPalette.setColor(QPalette::WindowText, systemOrange);
    m_warningIcon->setFont(caption);
    m_warningLabel->setFont(caption);
    m_warningIcon->setPalette(warningPalette);
    m_warningLabel->setPalette(warningPalette);
    m_warning->setVisible(warned);

    const QColor accent = QuilloraTheme::color(QuilloraTheme::ColorRole::accent);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    HotKeyRecorderButton::Look look;
    // Recording is tested first, so the prompt replaces the shortcut even when one is set. The
    // last branch can rely on a binding being there.
    if (recording) {
        look.text = L10n::t(L10nKey::hotkeyPressKeys);
        look.font = quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::standard, scale);
        look.textColor = accent;
    } else if (!binding) {
        look.text = L10n::t(L10nKey::hotkeyNotAssigned);
        look.font = caption;
        look.textColor = secondary;
    } else {
        // Where the desktop chooses the trigger (the portal), the one it chose is what works.
        look.text = m_hotKeys.assignedTrigger(m_action).value_or(binding->localizedDisplayString());
        look.font = quilFont(QuilTextStyle::caption, FontWeight::semibold, FontDesign::monospaced, scale);
        look.textColor = warned ? systemOrange : accent;
    }
    look.fill = recording ? QuilloraTheme::color(QuilloraTheme::ColorRole::tint)
                          : QuilloraTheme::color(QuilloraTheme::ColorRole::input);
    if (recording) {
        look.border = accent;
        look.borderWidth = 1.8;
    } else {
        look.border = warned ? QuilloraTheme::withOpacity(systemOrange, 0.75)
                             : QuilloraTheme::color(QuilloraTheme::ColorRole::divider);
        look.borderWidth = 1;
    }
    m_recorder->setLook(look);
    m_recorder->setToolTip(L10n::t(recording ? L10nKey::hotkeyRecordingHelp : L10nKey::hotkeyClickToRecordHelp));

    const double iconSize = QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::regular), scale);
    // The symbol is a bitmap in one colour and one pixel density, so it is drawn anew each time.
    m_clear->setIcon(clearSymbol(iconSize, secondary, devicePixelRatioF()));
    m_clear->setIconSize(QSize(static_cast<int>(std::ceil(iconSize)), static_cast<int>(std::ceil(iconSize))));
    m_clear->setToolTip(L10n::t(L10nKey::hotkeyClearHelp));
    m_clear->setAccessibleName(L10n::t(L10nKey::hotkeyClearHelp));
    // Without a binding there is nothing to clear.
    m_clear->setVisible(binding.has_value());
}

} // namespace quillora

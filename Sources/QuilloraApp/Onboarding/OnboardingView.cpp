/*
 * Builds the first-run window's widgets once and from then on only updates them. Every change of
 * step, setting, hot-key state or screen access ends in refresh(), which sets texts, fonts and
 * button visibility from the current state and OnboardingRules. The step number moves only through
 * setStep(), while access is read at construction, after a request, on activation and on a
 * repeating timer. Clicks write to AppSettings or call the services and the owner's callbacks; the
 * view never closes itself.
 */
#include "Onboarding/OnboardingView.h"

#include "HotKeys/HotKeyManager.h"
#include "Localization/L10n.h"
#include "Localization/LanguageChoice.h"
#include "Localization/LocalizationManager.h"
#include "Onboarding/OnboardingRules.h"
#include "Onboarding/PermissionsStep.h"
#include "Onboarding/ReadyStep.h"
#include "Onboarding/ShortcutsAndThemeStep.h"
#include "Preferences/AppSettings.h"
#include "Theme/Motion.h"
#include "Theme/QuilIconSize.h"
#include "Theme/QuilTextStyle.h"
#include "Theme/QuilUIScale.h"
#include "Theme/QuilloraTheme.h"
#include "Widgets/BorderedButton.h"
#include "Widgets/Capsule.h"
#include "Widgets/Card.h"
#include "Widgets/Divider.h"
#include "Widgets/GradientButton.h"
#include "Widgets/StyleSheets.h"
#include "Widgets/SymbolView.h"
#include "Widgets/ViewColors.h"
#include "Widgets/Wordmark.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace quillora {

// Members are initialised in the order the class declares them, so m_services is filled before
// m_guide is read from it; the parameter itself has been moved from by then. The rest builds the
// widgets, connects them and only then shows step 0.
OnboardingView::OnboardingView(AppSettings& settings, HotKeyManager& hotKeys, OnboardingServices services,
                               std::function<void()> onOpenDemo, std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_hotKeys(hotKeys)
    , m_services(std::move(services))
    , m_guide(m_services.shortcutGuide())
    , m_onOpenDemo(std::move(onOpenDemo))
    , m_onFinish(std::move(onFinish))
{
    // An empty callback counts as no access. Read before the first refresh, so the card starts out
    // in the right state.
    m_hasPermission = m_services.hasScreenRecordingPermission && m_services.hasScreenRecordingPermission();
    setMinimumSize(540, 460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new Divider(Qt::Horizontal, this));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long texts wrap instead of running past the
    // edge, where no horizontal bar could reach them.
    m_scroll->setWidgetResizable(true);
    // A step taller than the window (long languages at a large interface scale) shows that it
    // scrolls, as the settings window does.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("stepArea"));
    auto* steps = new QVBoxLayout(content);
    steps->setContentsMargins(24, 24, 24, 24);
    // All three steps exist from the start and are merely shown or hidden, which lets
    // heightShowingEveryStep() measure those not on screen.
    m_permissions = new PermissionsStep(m_services.canOpenScreenRecordingSettings, content);
    m_shortcuts = new ShortcutsAndThemeStep(m_services.canOpenShortcutSettings, m_guide, m_services.copyText, content);
    m_ready = new ReadyStep(content);
    steps->addWidget(m_permissions);
    steps->addWidget(m_shortcuts);
    steps->addWidget(m_ready);
    // Takes up the spare height, so a short step stays at the top.
    steps->addStretch(1);
    m_scroll->setWidget(content);
    // Must follow setWidget(), which turns the content's background filling on. With both fills
    // off, the colour painted by paintEvent() shows behind the steps.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(makeBottomBar());

    connect(m_permissions, &PermissionsStep::requestClicked, this, [this] {
        if (m_services.requestScreenRecordingPermission)
            (void)m_services.requestScreenRecordingPermission();
        // A refusal changes the card's advice even when access stays missing.
        m_hasPermission = m_services.hasScreenRecordingPermission && m_services.hasScreenRecordingPermission();
        refresh();
    });
    connect(m_permissions, &PermissionsStep::openSettingsClicked, this, [this] {
        if (m_services.openScreenRecordingSettings)
            m_services.openScreenRecordingSettings();
    });
    connect(m_shortcuts, &ShortcutsAndThemeStep::defaultPresetClicked, this, &OnboardingView::applyDefaultPreset);
    connect(m_shortcuts, &ShortcutsAndThemeStep::systemPresetClicked, this, &OnboardingView::applySystemPreset);
    connect(m_shortcuts, &ShortcutsAndThemeStep::openKeyboardSettingsClicked, this, [this] {
        if (m_services.openShortcutSettings)
            m_services.openShortcutSettings();
    });
    connect(m_shortcuts, &ShortcutsAndThemeStep::themeClicked, this,
            [this](AppThemeMode mode) { m_settings.setAppTheme(mode); });

    // The theme handler above only writes the setting; its redraw comes through this connection.
    // Shortcuts and language changed elsewhere reach the view the same way.
    for (auto signal : AppSettings::Signals{&AppSettings::appThemeChanged, &AppSettings::hotKeyOverridesChanged,
                                            &AppSettings::languagePreferenceChanged})
        connect(&settings, signal, this, &OnboardingView::refresh);
    connect(&hotKeys, &HotKeyManager::failedRegistrationsChanged, this, &OnboardingView::refresh);
    // The guide was read when the window was built, perhaps before the desktop's binding answered.
    connect(&hotKeys, &HotKeyManager::desktopBindsShortcutsChanged, this, [this] {
        m_guide = m_services.shortcutGuide();
        m_shortcuts->setGuide(m_guide);
        refresh();
    });
    // The user may have granted access in another program's window, so coming back checks at once
    // instead of waiting for the next timed check.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            recheckPermission();
    });

    // Comes last because refresh() uses nearly every widget made above. The view is not visible
    // yet, so nothing fades, and this first stepChanged goes out before an owner can connect to
    // it.
    setStep(0);
    scheduleRecheck();
}

OnboardingView::~OnboardingView()
{
    // The pending task calls back into this view, so it must not outlive it. scheduleRecheck()
    // keeps the newest id in m_recheck, so one cancel is enough.
    if (m_services.scheduler)
        m_services.scheduler->cancel(m_recheck);
}

// Builds the header at scale 1 and without texts; refresh() gives the symbols, the wordmark and
// the language code their real sizes and contents.
QWidget* OnboardingView::makeHeader()
{
    auto* header = new Card(this);
    header->setObjectName(QStringLiteral("onboardingHeader"));
    header->setLook(Card::Look{Card::Fill::secondaryChrome, Card::Stroke::none, 0, 0});
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 16, 24, 16);

    auto* brand = new QHBoxLayout;
    brand->setSpacing(6);
    m_brandSymbol = new SymbolView(QStringLiteral("1.circle.fill"), quillora::baseSize(QuilIconSize::large),
                                   QuilloraTheme::color(QuilloraTheme::ColorRole::accent), header);
    brand->addWidget(m_brandSymbol);
    auto* wordmark = new QHBoxLayout;
    wordmark->setSpacing(0);
    m_wordmark = new Wordmark(QuilUIScale::snappedFontSize(quillora::baseSize(QuilTextStyle::heading), 1), header);
    wordmark->addWidget(m_wordmark);
    brand->addLayout(wordmark);
    row->addLayout(brand);
    row->addStretch(1);

    m_languageCapsule = new Card(header);
    m_languageCapsule->setObjectName(QStringLiteral("languageMenuButton"));
    m_languageCapsule->setClickable(true);
    m_languageCapsule->setLook(Card::Look{Card::Fill::card, Card::Stroke::divider, 1, 100});
    auto* capsule = new QHBoxLayout(m_languageCapsule);
    capsule->setContentsMargins(8, 4, 8, 4);
    capsule->setSpacing(4);
    // The invalid colour only fills the place until refresh() takes the placeholder colour from
    // the palette.
    m_globe =
        new SymbolView(QStringLiteral("globe"), quillora::baseSize(QuilIconSize::compact), QColor(), m_languageCapsule);
    m_languageCode = new QLabel(m_languageCapsule);
    m_languageCode->setForegroundRole(QPalette::PlaceholderText);
    capsule->addWidget(m_globe);
    capsule->addWidget(m_languageCode);
    row->addWidget(m_languageCapsule);
    row->addSpacing(8);
    connect(m_languageCapsule, &Card::clicked, this, [this] {
        QMenu* menu = buildLanguageMenu();
        // popup() returns at once, so the menu must live on after this handler; it is a child of
        // the view. It opens 2 pixels below the capsule's lower edge.
        menu->popup(m_languageCapsule->mapToGlobal(QPoint(0, m_languageCapsule->height() + 2)));
    });

    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    // m_badges holds exactly three entries and is indexed here without a check, so a larger
    // stepCount needs a larger array too.
    for (int index = 0; index < OnboardingRules::stepCount; ++index) {
        auto* badge = new Capsule(OnboardingRules::otherBadgeWidth, OnboardingRules::badgeHeight, header);
        m_badges[static_cast<std::size_t>(index)] = badge;
        badges->addWidget(badge, 0, Qt::AlignVCenter);
    }
    row->addLayout(badges);
    return header;
}

// Makes all five buttons once, for every step; refresh() names them and shows those that
// bottomButtons() lists for the current step.
QWidget* OnboardingView::makeBottomBar()
{
    auto* bar = new Card(this);
    bar->setObjectName(QStringLiteral("onboardingBottomBar"));
    bar->setLook(Card::Look{Card::Fill::secondaryChrome, Card::Stroke::none, 0, 0});
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(10);
    // The quiet buttons stand as tall as the gradient ones beside them.
    m_skip = new BorderedButton(bar);
    m_skip->setObjectName(QStringLiteral("skipButton"));
    m_skip->setBordered(false);
    m_skip->setTone(BorderedButton::Tone::secondary);
    m_skip->setPadding(8, 7);
    m_back = new BorderedButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setPadding(16, 7);
    m_back->setCornerRadius(8);
    m_next = new GradientButton(bar);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setPadding(20, 7);
    m_start = new BorderedButton(bar);
    m_start->setObjectName(QStringLiteral("startButton"));
    m_start->setPadding(16, 7);
    m_start->setCornerRadius(8);
    m_demo = new GradientButton(bar);
    m_demo->setObjectName(QStringLiteral("demoButton"));
    m_demo->setPadding(16, 7);
    m_demo->setSymbol(QStringLiteral("sparkles"));
    row->addWidget(m_skip);
    row->addWidget(m_back);
    row->addStretch(1);
    // The buttons on the right stand side by side while they fit and one above the other when a
    // language or the scale makes them wider than the bar.
    auto* trailing = new QWidget(bar);
    trailing->setObjectName(QStringLiteral("onboardingTrailingButtons"));
    m_trailing = new QBoxLayout(QBoxLayout::LeftToRight, trailing);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(10);
    // Moved out of the bar into a box of their own, so fitBottomBar() can turn this group into a
    // column while Skip and Back stay where they are.
    for (QWidget* button : std::initializer_list<QWidget*>{m_next, m_start, m_demo}) {
        button->setParent(trailing);
        m_trailing->addWidget(button, 0, Qt::AlignRight);
    }
    row->addWidget(trailing);
    m_bottomBar = bar;
    // The bar gets its real width only when laid out, so eventFilter() fits the buttons again at
    // each resize.
    bar->installEventFilter(this);

    // The callbacks only: the owner marks the guide completed and closes the window.
    connect(m_skip, &QAbstractButton::clicked, this, [this] {
        if (m_onFinish)
            m_onFinish();
    });
    connect(m_start, &QAbstractButton::clicked, this, [this] {
        if (m_onFinish)
            m_onFinish();
    });
    connect(m_demo, &QAbstractButton::clicked, this, [this] {
        if (m_onOpenDemo)
            m_onOpenDemo();
    });
    connect(m_next, &QAbstractButton::clicked, this, &OnboardingView::next);
    connect(m_back, &QAbstractButton::clicked, this, &OnboardingView::back);
    return bar;
}

// Compares the width the right-hand buttons want with what the bar has left. In a bar 540 wide,
// the margins take 48 and a Back button of 80 takes 90 with its gap, leaving 402. Buttons of 180
// and 200 need 390 with their gap of 10 and stay in a row; 180 and 220 need 410 and are stacked.
void OnboardingView::fitBottomBar()
{
    const QMargins margins = m_bottomBar->layout()->contentsMargins();
    int leading = 0;
    for (QWidget* button : std::initializer_list<QWidget*>{m_skip, m_back})
        if (!button->isHidden())
            leading += button->sizeHint().width() + m_bottomBar->layout()->spacing();
    int sideBySide = 0;
    for (QWidget* button : std::initializer_list<QWidget*>{m_next, m_start, m_demo})
        if (!button->isHidden())
            sideBySide += button->sizeHint().width() + (sideBySide > 0 ? m_trailing->spacing() : 0);
    const int room = m_bottomBar->width() - margins.left() - margins.right() - leading;
    const auto direction = sideBySide <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_trailing->direction() != direction)
        m_trailing->setDirection(direction);
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bottomBar && event->type() == QEvent::Resize)
        fitBottomBar();
    // The event is only observed: it goes on to the bar, which still has to lay itself out.
    return QWidget::eventFilter(watched, event);
}

// Does nothing on the last step, as back() does nothing on the first; these limits keep m_step
// between 0 and stepCount - 1, which setStep() itself does not check.
void OnboardingView::next()
{
    if (m_step < OnboardingRules::stepCount - 1)
        setStep(m_step + 1);
}

void OnboardingView::back()
{
    if (m_step > 0)
        setStep(m_step - 1);
}

// Moves to the given step in a fixed order. m_step is set first because refresh() picks the
// buttons by it, and the signal goes out last, so a listener that measures the view finds the new
// step shown with its current texts.
void OnboardingView::setStep(int step)
{
    m_step = step;
    for (int index = 0; index < OnboardingRules::stepCount; ++index) {
        m_badges[static_cast<std::size_t>(index)]->setShape(
            OnboardingRules::badgeWidth(index, step), index == step ? Capsule::Fill::gradient : Capsule::Fill::divider,
            Motion::onboardingBadge);
    }
    m_permissions->setVisible(step == 0);
    m_shortcuts->setVisible(step == 1);
    m_ready->setVisible(step >= 2);
    refresh();
    fadeInStep();
    emit stepChanged();
}

void OnboardingView::fadeInStep()
{
    QWidget* content = m_scroll->widget();
    // A view not on screen, as during construction, shows its step at once.
    if (!isVisible())
        return;
    // The content owns its effect and deletes the old one when a new one is set. The fade is a
    // child of its effect, so moving on quickly ends the earlier fade too, and its finished
    // handler cannot remove the new effect halfway.
    auto* effect = new QGraphicsOpacityEffect(content);
    content->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(Motion::onboardingStep);
    fade->setEasingCurve(Motion::easeInOut());
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Without the effect afterwards the step draws directly, as it does at rest.
    connect(fade, &QPropertyAnimation::finished, content, [content] { content->setGraphicsEffect(nullptr); });
    fade->start();
}

// Each task runs once and books the next after its check, so at most one is pending. Without a
// scheduler, access is read again only after a request or when the program becomes active.
void OnboardingView::scheduleRecheck()
{
    if (!m_services.scheduler)
        return;
    m_recheck = m_services.scheduler->schedule(permissionRecheckInterval, this, [this] {
        recheckPermission();
        scheduleRecheck();
    });
}

void OnboardingView::recheckPermission()
{
    const bool granted = m_services.hasScreenRecordingPermission && m_services.hasScreenRecordingPermission();
    // Most timed checks find nothing new and stop here, sparing a full refresh every second. A
    // change counts both ways: access taken away shows as well as access granted.
    if (granted == m_hasPermission)
        return;
    m_hasPermission = granted;
    refresh();
}

void OnboardingView::applyDefaultPreset()
{
    // Pressed again while chosen, it applies again: the user may have changed keys meanwhile.
    m_usedSystemPreset = false;
    m_settings.resetHotKeysToDefaults();
    refresh();
}

void OnboardingView::applySystemPreset()
{
    // The flag goes first here for the same reason as in applyDefaultPreset().
    m_usedSystemPreset = true;
    m_settings.applySystemScreenshotReplacementPreset();
    refresh();
}

QMenu* OnboardingView::buildLanguageMenu()
{
    // One menu serves every opening. Clearing it deletes the actions it owns together with their
    // connections, so entries and handlers do not pile up.
    if (!m_languageMenu)
        m_languageMenu = new QMenu(this);
    m_languageMenu->clear();
    const AppLanguage systemLanguage = AppLanguages::resolveSystemLanguage(AppLanguages::systemPreferredLanguages());
    const AppLanguagePreference current = m_settings.languagePreference();
    for (const LanguageChoice& choice : LanguageChoice::all(systemLanguage)) {
        QAction* action = m_languageMenu->addAction(choice.label);
        action->setCheckable(true);
        // The mark is taken from the settings at each build, so it is right even when the language
        // was changed elsewhere.
        action->setChecked(choice.preference == current);
        action->setData(choice.preference.storageValue());
        // Copied for the handler, which runs long after the list of choices is gone.
        const AppLanguagePreference preference = choice.preference;
        connect(action, &QAction::triggered, this,
                [this, preference] { m_settings.setLanguagePreference(preference); });
        // Sets the entry that follows the system apart from the named languages.
        if (preference.isSystem())
            m_languageMenu->addSeparator();
    }
    return m_languageMenu;
}

// Adds the tallest step to the content's margins and to everything around the scrolling area. At
// width 540 with a scroll bar of 8, a step gets 540 - 48 - 8 = 484; if the tallest then needs 400
// and the surroundings take 110, the answer is 400 + 48 + 110 = 558. Texts count as the last
// refresh() left them.
int OnboardingView::heightShowingEveryStep(int width)
{
    const QMargins margins = m_scroll->widget()->layout()->contentsMargins();
    // Measured beside the scroll bar: a height a pixel short shows the bar, which narrows the
    // step, wraps its texts once more and leaves it cut by more than that pixel.
    const int stepWidth = width - margins.left() - margins.right() - m_scroll->verticalScrollBar()->sizeHint().width();
    int tallest = 0;
    for (QWidget* step : std::initializer_list<QWidget*>{m_permissions, m_shortcuts, m_ready}) {
        // A hidden step's layouts keep the measures of its old texts until told.
        for (QLayout* part : step->findChildren<QLayout*>())
            part->invalidate();
        // Wrapped texts grow taller as the width shrinks, so such a step is asked for its height
        // at this width; the plain size hint would assume another one.
        const int height = step->hasHeightForWidth() ? step->heightForWidth(stepWidth) : step->sizeHint().height();
        tallest = std::max(tallest, height);
    }
    // Once laid out, what the header, the bar and the layout's gaps really take; before, their
    // wishes.
    int chrome = height() - m_scroll->height();
    if (!isVisible()) {
        const QMargins outer = layout()->contentsMargins();
        chrome = outer.top() + outer.bottom() + layout()->spacing() * std::max(0, layout()->count() - 1);
        for (int index = 0; index < layout()->count(); ++index)
            if (QWidget* part = layout()->itemAt(index)->widget(); part && part != m_scroll)
                chrome += part->sizeHint().height();
    }
    return chrome + margins.top() + margins.bottom() + tallest;
}

QString OnboardingView::languageCode() const
{
    return m_languageCode->text();
}

// Brings every widget in line with the settings, the language, the access state and the step. It
// keeps no record of what changed, so it may be called at any time once the widgets exist, and
// repeating it does no harm.
void OnboardingView::refresh()
{
    const double scale = m_settings.uiScale();
    m_brandSymbol->setSymbolSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::large), scale));
    m_wordmark->setPixelSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilTextStyle::heading), scale));
    m_languageCapsule->setToolTip(L10n::t(L10nKey::languageMenuTitle));
    m_languageCapsule->setAccessibleName(L10n::t(L10nKey::languageMenuTitle));
    m_globe->setSymbol(QStringLiteral("globe"), palette().color(QPalette::PlaceholderText));
    m_globe->setSymbolSize(QuilUIScale::snappedFontSize(quillora::baseSize(QuilIconSize::compact), scale));
    m_languageCode->setFont(quilFont(QuilTextStyle::caption, FontWeight::bold, FontDesign::rounded, scale));
    m_languageCode->setText(shortCode(LocalizationManager::shared().activeLanguage()));
    StyleSheets::setThinScrollBar(*m_scroll->verticalScrollBar());

    // Without a callback the answer is none, for which screenAccessAdvice() gives no advice, so
    // the card shows no complaint.
    m_permissions->refresh(
        m_hasPermission, m_services.screenAccessNeedsConsent,
        OnboardingRules::screenAccessAdvice(m_services.lastScreenAccessAnswer ? m_services.lastScreenAccessAnswer()
                                                                              : ScreenAccessAnswer::none,
                                            m_services.desktops),
        OnboardingRules::showsConsentTip(m_services.screenAccessNeedsConsent, m_services.desktops), scale);
    m_shortcuts->refresh(m_usedSystemPreset, m_settings.appTheme(), m_hotKeys.failedRegistrations(), scale);
    // The binding is read from the settings each time, but the commands come from the stored
    // guide, which must be renewed before this call when the desktop's binding changes.
    m_ready->refresh(
        OnboardingRules::readyFirstRowTitle(m_settings.binding(GlobalHotKeyAction::quickCommentArea), m_guide.commands),
        scale);

    // The list decides visibility alone; hidden buttons get their texts and fonts as well, so they
    // are ready when their step comes.
    const auto buttons = OnboardingRules::bottomButtons(m_step);
    const auto shows = [&buttons](OnboardingRules::BottomButton button) {
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    };
    using Button = OnboardingRules::BottomButton;
    const QFont body = quilFont(QuilTextStyle::body, std::nullopt, FontDesign::standard, scale);
    const QFont strong = quilFont(QuilTextStyle::body, FontWeight::semibold, FontDesign::standard, scale);
    m_skip->setFont(body);
    m_skip->setText(L10n::t(L10nKey::onboardingSkip));
    m_skip->setVisible(shows(Button::skip));
    m_back->setFont(body);
    m_back->setText(L10n::t(L10nKey::onboardingBack));
    m_back->setVisible(shows(Button::back));
    m_next->setFont(strong);
    m_next->setText(L10n::t(L10nKey::onboardingNext));
    m_next->setVisible(shows(Button::next));
    m_start->setFont(body);
    m_start->setText(L10n::t(L10nKey::onboardingStartWorking));
    m_start->setVisible(shows(Button::startWorking));
    m_demo->setFont(strong);
    m_demo->setText(L10n::t(L10nKey::onboardingOpenDemo));
    m_demo->setVisible(shows(Button::openDemo));
    // New texts, fonts or visible buttons change the width needed without resizing the bar, so the
    // event filter would not notice. It has to come after all of them.
    fitBottomBar();
}

// Paints the ground for the whole view; the scrolling area and its content leave theirs unfilled,
// so this colour is also what a step fades in over.
void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QuilloraTheme::color(QuilloraTheme::ColorRole::chrome));
}

void OnboardingView::applyLook()
{
    // Scale, fonts and colours are all read anew in refresh(), so a change of look needs nothing
    // more.
    refresh();
}

} // namespace quillora

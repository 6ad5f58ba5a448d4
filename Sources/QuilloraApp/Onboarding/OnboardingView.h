#pragma once

#include "Onboarding/OnboardingServices.h"
#include "Preferences/LookEvents.h"
#include "Support/Scheduler.h"

#include <QWidget>

#include <array>
#include <functional>

class QBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;

namespace quillora {

class AppSettings;
class BorderedButton;
class Capsule;
class Card;
class GradientButton;
class Wordmark;
class HotKeyManager;
class PermissionsStep;
class ReadyStep;
class ShortcutsAndThemeStep;
class SymbolView;

// The whole content of the first-run window: a header with the wordmark, the language menu and
// the step badges; the current step in a scrolling area; and the bottom bar that moves between
// the three steps or ends the guide. It changes only settings (language, shortcuts, theme) and
// never marks the guide completed itself: it calls onFinish or onOpenDemo and its owner does.
class OnboardingView final : public QWidget, public LookFollower {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds permissionRecheckInterval{1000};

    OnboardingView(AppSettings& settings, HotKeyManager& hotKeys, OnboardingServices services,
                   std::function<void()> onOpenDemo, std::function<void()> onFinish, QWidget* parent = nullptr);
    ~OnboardingView() override;

    int step() const { return m_step; }
    bool hasPermission() const { return m_hasPermission; }
    bool usedSystemPreset() const { return m_usedSystemPreset; }
    void next();
    void back();
    // The height that shows the tallest step whole at that width, with the header and the bar.
    int heightShowingEveryStep(int width);
    // Reads the screen-access check again (every second, and when the program becomes active).
    void recheckPermission();

    // The menu of the language capsule, built afresh as when it opens.
    QMenu* buildLanguageMenu();
    QString languageCode() const;
    Capsule* badge(int index) const { return m_badges.at(static_cast<std::size_t>(index)); }
    PermissionsStep* permissionsStep() const { return m_permissions; }
    ShortcutsAndThemeStep* shortcutsStep() const { return m_shortcuts; }
    ReadyStep* readyStep() const { return m_ready; }

    void applyLook() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Another step shows: it measures true only now that its texts are laid out.
    void stepChanged();

private:
    QWidget* makeHeader();
    QWidget* makeBottomBar();
    void setStep(int step);
    // The new step's content fades in over a short moment.
    void fadeInStep();
    void scheduleRecheck();
    void applyDefaultPreset();
    void applySystemPreset();
    void refresh();
    // Side by side or stacked, as the bar's width allows.
    void fitBottomBar();

    AppSettings& m_settings;
    HotKeyManager& m_hotKeys;
    OnboardingServices m_services;
    // As read when the view was built, and again when the desktop's binding answers.
    ShortcutGuide m_guide;
    std::function<void()> m_onOpenDemo;
    std::function<void()> m_onFinish;
    int m_step = 0;
    bool m_hasPermission = false;
    bool m_usedSystemPreset = false;
    Scheduler::TaskId m_recheck = Scheduler::noTask;

    SymbolView* m_brandSymbol = nullptr;
    Wordmark* m_wordmark = nullptr;
    Card* m_languageCapsule = nullptr;
    SymbolView* m_globe = nullptr;
    QLabel* m_languageCode = nullptr;
    QMenu* m_languageMenu = nullptr;
    std::array<Capsule*, 3> m_badges{};
    QScrollArea* m_scroll = nullptr;
    PermissionsStep* m_permissions = nullptr;
    ShortcutsAndThemeStep* m_shortcuts = nullptr;
    ReadyStep* m_ready = nullptr;
    BorderedButton* m_skip = nullptr;
    BorderedButton* m_back = nullptr;
    GradientButton* m_next = nullptr;
    BorderedButton* m_start = nullptr;
    GradientButton* m_demo = nullptr;
    QWidget* m_bottomBar = nullptr;
    QBoxLayout* m_trailing = nullptr;
};

} // namespace quillora

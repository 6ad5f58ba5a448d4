#pragma once

#include "Onboarding/OnboardingServices.h"
#include "Widgets/KeptWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quillora {

class AppSettings;
class DesktopWindows;
class HotKeyManager;
class OnboardingView;

// The first-run window: made on first show and kept. Each show from hidden gives it a fresh
// view at the first step; a visible window keeps its step. Finishing, skipping, opening the
// demo and closing the window all mark the guide completed.
class OnboardingWindowController final : public QObject, public KeptWindow {
    Q_OBJECT

public:
    static constexpr QSize contentSize{580, 490};
    static constexpr QSize minimumSize{540, 460};

    OnboardingWindowController(AppSettings& settings, HotKeyManager& hotKeys, DesktopWindows& desktop,
                               OnboardingServices services, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    void show();
    // The guide at its first step, where screen access is explained and asked for.
    void showScreenAccess();
    void retitle();
    void setOnOpenDemo(std::function<void()> callback) { m_onOpenDemo = std::move(callback); }
    void setOnFinish(std::function<void()> callback) { m_onFinish = std::move(callback); }

    OnboardingView* view() const { return m_view; }

private:
    void create();
    void installFreshView();
    // The fixed content size, grown with the interface scale's text: wider by the scale, and as
    // tall as the tallest step needs, so that no step scrolls where the screen has room.
    QSize wantedSize();
    void growToContent();
    // Marks the guide completed, closes the window, then hands over.
    void complete(const std::function<void()>& handOver);

    AppSettings& m_settings;
    HotKeyManager& m_hotKeys;
    OnboardingServices m_services;
    QPointer<OnboardingView> m_view;
    std::function<void()> m_onOpenDemo;
    std::function<void()> m_onFinish;
};

} // namespace quillora

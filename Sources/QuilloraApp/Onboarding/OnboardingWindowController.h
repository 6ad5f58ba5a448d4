#pragma once

#include "Onboarding/OnboardingServices.h"
#include "Shell/Ports/OnboardingPort.h"

#include <QObject>
#include <QPointer>

namespace quillora {

class AppSettings;
class HidingWindow;
class HotKeyManager;
class OnboardingView;

// The first-run window: made on first show and kept. Each show from hidden gives it a fresh
// view at the first step; a visible window keeps its step. Finishing, skipping, opening the
// demo and closing the window all mark the guide completed.
class OnboardingWindowController final : public QObject, public OnboardingPort {
    Q_OBJECT

public:
    static constexpr QSize contentSize{580, 490};
    static constexpr QSize minimumSize{540, 460};

    OnboardingWindowController(AppSettings& settings, HotKeyManager& hotKeys, OnboardingServices services,
                               QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    void show() override;
    void raise() override;
    bool exists() const override { return m_window != nullptr; }
    bool isVisible() const override;
    std::optional<QRect> frame() const override;
    std::optional<QRect> screenAvailableGeometry() const override;
    void move(const QPoint& topLeft) override;
    void retitle() override;
    void setOnVisibilityChanged(std::function<void(bool)> callback) override
    {
        m_onVisibilityChanged = std::move(callback);
    }
    void setOnOpenDemo(std::function<void()> callback) override { m_onOpenDemo = std::move(callback); }
    void setOnFinish(std::function<void()> callback) override { m_onFinish = std::move(callback); }

    HidingWindow* window() const { return m_window; }
    OnboardingView* view() const { return m_view; }

private:
    void create();
    void installFreshView();
    // Marks the guide completed, closes the window, then hands over.
    void complete(const std::function<void()>& handOver);

    AppSettings& m_settings;
    HotKeyManager& m_hotKeys;
    OnboardingServices m_services;
    QPointer<HidingWindow> m_window;
    QPointer<OnboardingView> m_view;
    std::function<void(bool)> m_onVisibilityChanged;
    std::function<void()> m_onOpenDemo;
    std::function<void()> m_onFinish;
};

} // namespace quillora

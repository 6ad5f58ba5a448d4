#pragma once

#include "Settings/SettingsServices.h"
#include "Shell/Ports/WindowPort.h"

#include <QObject>
#include <QPointer>

namespace quillora {

class AppSettings;
class CaptureLibraryStore;
class HidingWindow;
class SettingsView;

// The settings window: made on first show and kept for the life of the process; closing it
// hides it (its view, with the summary and the result line, stays as it was).
class SettingsWindowController final : public QObject, public WindowPort {
    Q_OBJECT

public:
    static constexpr QSize contentSize{560, 700};
    static constexpr QSize minimumSize{540, 560};

    SettingsWindowController(AppSettings& settings, CaptureLibraryStore& library, SettingsServices services,
                             QObject* parent = nullptr);
    ~SettingsWindowController() override;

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

    HidingWindow* window() const { return m_window; }
    SettingsView* view() const { return m_view; }

private:
    void create();

    AppSettings& m_settings;
    CaptureLibraryStore& m_library;
    SettingsServices m_services;
    QPointer<HidingWindow> m_window;
    SettingsView* m_view = nullptr;
    std::function<void(bool)> m_onVisibilityChanged;
};

} // namespace quillora

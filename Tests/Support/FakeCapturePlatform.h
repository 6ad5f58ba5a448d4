#pragma once

// Fakes of the capture road's platform services (screens, grabs, window list, hiding our own
// panels, compositor, sounds, alerts, the temporary Escape key), for App tests.
#include "HotKeys/TemporaryEscapeKey.h"
#include "Platform/AlertPresenter.h"
#include "Platform/CompositorDetector.h"
#include "Platform/DisplaySource.h"
#include "Platform/OwnWindowHider.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/SoundPlayer.h"
#include "Platform/WindowListSource.h"

#include <QPainter>

#include <algorithm>
#include <map>

namespace quillora::test {

// Screens given by their logical geometry (top-left) and scale, primary first.
class FakeDisplaySource final : public DisplaySource {
public:
    void add(const QRect& logical, double scale = 1, std::optional<QRect> available = std::nullopt)
    {
        geometries.push_back({logical, scale, available.value_or(logical)});
    }
    std::vector<DisplayInfo> displays() const override
    {
        std::vector<DisplayInfo> result;
        std::uint32_t id = 1;
        for (const auto& g : geometries) {
            DisplayInfo d;
            d.displayID = id++;
            d.frame = Rect::fromQt(g.logical);
            d.visibleFrame = Rect::fromQt(g.available);
            d.deviceFrame = QRect(g.logical.topLeft(), (QSizeF(g.logical.size()) * g.scale).toSize());
            d.scaleFactor = g.scale;
            result.push_back(d);
        }
        return result;
    }
    std::optional<Point> mouseLocation() const override { return mouse; }
    bool knowsPointer() const override { return pointerKnown; }

    struct Geometry {
        QRect logical;
        double scale;
        QRect available;
    };
    std::vector<Geometry> geometries;
    std::optional<Point> mouse;
    bool pointerKnown = true;
};

// A 1920 x 1080 screen at scale 1 and, right of it, a 2x screen of 1280 x 720 points: the pair
// the multi-screen tables use.
inline std::vector<DisplayInfo> screenBesideATwiceScaledOne()
{
    FakeDisplaySource screens;
    screens.add(QRect(0, 0, 1920, 1080));
    screens.add(QRect(1920, 0, 1280, 720), 2);
    return screens.displays();
}

// Paints a recognisable picture for every grab: each device pixel's colour encodes its
// position (red = x mod 256, green = y mod 256), so crops can be checked by their corners; blue
// is `fill`, or the n-th of `fills` for the n-th grab (the last one from then on).
class FakeScreenGrabber final : public ScreenGrabber {
public:
    std::optional<QImage> grab(const QRect& r, bool showsCursor) override
    {
        grabs.push_back({r, showsCursor});
        // The X server refuses a rectangle that leaves the root window.
        if (fails || (root && !root->contains(r))) {
            return std::nullopt;
        }
        const int blue = fills.empty() ? fill : fills[std::min(grabs.size(), fills.size()) - 1];
        QImage image(r.size(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < r.width(); ++x) {
                line[x] = qRgb((r.x() + x) & 0xFF, (r.y() + y) & 0xFF, blue);
            }
        }
        return image;
    }
    struct Grab {
        QRect rect;
        bool showsCursor;
    };
    std::vector<Grab> grabs;
    bool fails = false;
    int fill = 7;
    std::vector<int> fills;
    std::optional<QRect> root;
};

class FakeWindowList final : public WindowListSource {
public:
    std::vector<WindowRecord> windows() override { return records; }
    std::optional<QImage> windowPixels(std::uint32_t id) override
    {
        auto it = ownPixels.find(id);
        return it == ownPixels.end() ? std::nullopt : std::optional(it->second);
    }
    std::vector<WindowRecord> records;
    std::map<std::uint32_t, QImage> ownPixels;
};

// Records what it was asked to hide; `shown` is what is on screen (hidden ones leave it). Says
// where the shown ones stand only when `frames` is set, as on X11.
class FakeOwnWindowHider final : public OwnWindowHider {
public:
    int hide(const std::set<std::uint32_t>& ids, const QRect&) override
    {
        hidden.clear();
        for (std::uint32_t id : ids) {
            if (shown.erase(id) > 0) {
                hidden.insert(id);
            }
        }
        ++hideCalls;
        return static_cast<int>(hidden.size());
    }
    std::optional<std::vector<Frame>> framesOf(const std::set<std::uint32_t>& ids, const QRect&) const override
    {
        if (!frames) {
            return std::nullopt;
        }
        std::vector<Frame> result;
        for (const auto& [id, frame] : *frames) {
            if (ids.contains(id) && shown.contains(id)) {
                const auto face = faces.find(id);
                result.push_back({frame, face == faces.end() ? QImage() : face->second, overTheRoot.contains(id)});
            }
        }
        return result;
    }
    void restore() override
    {
        shown.merge(hidden);
        hidden.clear();
        ++restoreCalls;
    }
    std::set<std::uint32_t> shown;
    std::set<std::uint32_t> hidden;
    std::optional<std::map<std::uint32_t, QRect>> frames;
    // What each panel paints; none for a panel too large to paint again.
    std::map<std::uint32_t, QImage> faces;
    // Those with nothing but the root beneath them.
    std::set<std::uint32_t> overTheRoot;
    int hideCalls = 0;
    int restoreCalls = 0;
};

class FakeCompositor final : public CompositorDetector {
public:
    bool isCompositing() const override { return compositing; }
    bool compositing = true;
};

class FakeSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& id) override { played.append(id); }
    QStringList played;
};

class FakeAlertPresenter final : public AlertPresenter {
public:
    void showWarning(const QString& title, const QString& text) override { alerts.append({title, text}); }
    std::optional<std::uint32_t> openWindowID() const override { return openWindow; }
    QList<QPair<QString, QString>> alerts;
    std::optional<std::uint32_t> openWindow;
};

// One holder at a time, like the real key; presses go to the holder's handler.
class FakeEscapeKey final : public TemporaryEscapeKey {
public:
    Token acquire(std::function<void()> onPress) override
    {
        handler = std::move(onPress);
        holder = next++;
        return holder;
    }
    void release(Token token) override
    {
        if (token != none && token == holder) {
            holder = none;
            handler = nullptr;
        }
    }
    bool isHeld() const { return holder != none; }
    void press()
    {
        if (handler) {
            auto h = handler;
            h();
        }
    }
    Token holder = none;
    Token next = 1;
    std::function<void()> handler;
};

} // namespace quillora::test

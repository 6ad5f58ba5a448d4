#pragma once

#include "Capture/CapturedResult.h"
#include "Support/Error.h"
#include "Support/Rect.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <set>

namespace quillora {

class Scheduler;

// The scrolling capture as the coordinator drives it. This one is idle: it shows no panels and
// streams nothing; it checks the region and then reports the capture as cancelled, until the
// stitching capture takes its place.
class ScrollingCaptureCoordinator : public QObject {
    Q_OBJECT

public:
    using CompleteHandler = std::function<void(CapturedResult)>;
    using CancelHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const Error&)>;

    explicit ScrollingCaptureCoordinator(Scheduler& scheduler, QObject* parent = nullptr);

    // Drops a capture still running without calling its handlers; reports one handler later,
    // on the main loop.
    virtual void start(const Rect& rect, const std::set<std::uint32_t>& excludedWindowIDs, CompleteHandler onComplete,
                       CancelHandler onCancel, ErrorHandler onError);
    virtual std::set<std::uint32_t> activeWindowIDs() const { return {}; }

private:
    Scheduler& m_scheduler;
    quint64 m_generation = 0;
};

} // namespace quillora

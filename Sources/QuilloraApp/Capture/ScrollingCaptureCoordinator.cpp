#include "Capture/ScrollingCaptureCoordinator.h"

#include "Capture/CaptureError.h"
#include "Support/Scheduler.h"

#include <QPointer>

#include <cmath>

namespace quillora {

ScrollingCaptureCoordinator::ScrollingCaptureCoordinator(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

void ScrollingCaptureCoordinator::start(const Rect& rect, const std::set<std::uint32_t>&, CompleteHandler,
                                        CancelHandler onCancel, ErrorHandler onError)
{
    const quint64 generation = ++m_generation;
    const Rect r = rect.standardized();
    const bool valid = std::isfinite(r.width()) && std::isfinite(r.height()) && r.width() >= 40 && r.height() >= 80;
    QPointer<ScrollingCaptureCoordinator> self(this);
    m_scheduler.schedule(std::chrono::milliseconds(0), this, [self, generation, valid, onCancel, onError] {
        if (!self || self->m_generation != generation) {
            return;
        }
        if (!valid) {
            onError(makeError(CaptureError::invalidSelection));
        } else {
            onCancel();
        }
    });
}

} // namespace quillora

#pragma once

#include "Platform/Portal/PortalScreenshot.h"
#include "Platform/ScreenAccessCheck.h"
#include "Support/Expected.h"

#include <QDBusConnection>
#include <QImage>

namespace quillora {

// The test capture through the Screenshot portal, over one portal object for the session.
class PortalScreenAccessCheck final : public ScreenAccessCheck {
public:
    // An answer faster than this was given without a dialog.
    static constexpr int unaskedAnswerMs = 600;

    explicit PortalScreenAccessCheck(QDBusConnection bus = QDBusConnection::sessionBus());

    ScreenAccessAnswer test() override;
    void forgetRefusal() override;

    // The answer a test capture's result stands for, given how long the portal took.
    static ScreenAccessAnswer answerOf(const Expected<QImage>& shot, qint64 elapsedMs);

private:
    QDBusConnection m_bus;
    PortalScreenshot m_portal;
};

} // namespace quillora

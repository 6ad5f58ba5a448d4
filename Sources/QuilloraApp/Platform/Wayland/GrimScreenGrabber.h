#pragma once

#include "Platform/ScreenGrabber.h"

#include <QString>

namespace quillora {

class DisplaySource;

// Screens of a wlroots compositor through its screencopy protocol, by running grim (which speaks
// it) with raw PPM output on standard output: no consent dialog, the pointer on request.
class GrimScreenGrabber final : public ScreenGrabber {
public:
    static constexpr int timeoutMs = 5000;

    explicit GrimScreenGrabber(const DisplaySource& displays, QString program = QStringLiteral("grim"));

    std::optional<QImage> grab(const QRect& nativeRect, bool showsCursor) override;

private:
    const DisplaySource& m_displays;
    QString m_program;
};

} // namespace quillora

/*
 * Captures a rectangle of the screen by running grim and reading the PPM image from its standard
 * output. grab() turns native pixels into the logical coordinates that grim takes, and fits the
 * result back to the native size. It blocks the calling thread until grim ends or the time limit
 * passes, and each failure gives an empty result.
 */
#include "Platform/Wayland/GrimScreenGrabber.h"

#include "Platform/Common/NativeRegion.h"
#include "Platform/DisplaySource.h"

#include <QProcess>

namespace quillora {

GrimScreenGrabber::GrimScreenGrabber(const DisplaySource& displays, QString program)
    : m_displays(displays)
    , m_program(std::move(program))
{
}

std::optional<QImage> GrimScreenGrabber::grab(const QRect& nativeRect, bool showsCursor)
{
    const std::optional<NativeRegion> region = locateNativeRegion(m_displays.displays(), nativeRect);
    if (!region) {
        return std::nullopt;
    }
    const QRect g = region->logical;
    QStringList args{
        QStringLiteral("-t"), QStringLiteral("ppm"),
        QStringLiteral("-s"), QString::number(region->scale),
        QStringLiteral("-g"), QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())};
    if (showsCursor) {
        args << QStringLiteral("-c");
    }
    args << QStringLiteral("-");
    QProcess grim;
    grim.setProcessChannelMode(QProcess::SeparateChannels);
    grim.setStandardErrorFile(QProcess::nullDevice());
    grim.start(m_program, args, QIODevice::ReadOnly);
    // Also false when the program could not be started, so a missing grim ends here too.
    if (!grim.waitForFinished(timeoutMs)) {
        grim.kill();
        grim.waitForFinished(1000);
        return std::nullopt;
    }
    if (grim.exitStatus() != QProcess::NormalExit || grim.exitCode() != 0) {
        return std::nullopt;
    }
    QImage image = QImage::fromData(grim.readAllStandardOutput(), "PPM");
    if (image.isNull()) {
        return std::nullopt;
    }
    image = std::move(image).convertToFormat(QImage::Format_RGB32);
    // Fractional scales round the logical rectangle outwards: bring it to the pixels asked for.
    if (image.size() != region->local.size()) {
        // For example, at scale 1.5 a width of 101 pixels is 67.3 logical, rounded out to 68; grim
        // then returns 102 pixels, which are scaled back to 101.
        image = image.scaled(region->local.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace quillora

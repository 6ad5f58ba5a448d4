#include "Platform/Canberra/SoundOutputProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quillora::SoundOutputProbe {

bool listsCard(const QString& alsaCards)
{
    // Each card starts a line with its number and its id in brackets: " 0 [PCH            ]: ...".
    static const QRegularExpression card(QStringLiteral("^\\s*\\d+\\s*\\["), QRegularExpression::MultilineOption);
    return card.match(alsaCards).hasMatch();
}

bool canPlay(const Findings& findings)
{
    return findings.soundServer || (findings.alsaCards && listsCard(*findings.alsaCards));
}

Findings probe()
{
    Findings findings;
    QFile cards(QStringLiteral("/proc/asound/cards"));
    // A /proc file reports size 0: read a bounded amount instead of trusting its size.
    if (cards.open(QIODevice::ReadOnly))
        findings.alsaCards = QString::fromUtf8(cards.read(64 * 1024));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    findings.soundServer = !qEnvironmentVariableIsEmpty("PULSE_SERVER")
                           || (!runtime.isEmpty()
                               && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))
                                   || QFileInfo::exists(runtime + QStringLiteral("/pipewire-0"))));
    return findings;
}

} // namespace quillora::SoundOutputProbe

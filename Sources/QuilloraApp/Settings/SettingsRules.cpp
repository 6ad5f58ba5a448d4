/*
 * Turns plain values into what the settings window displays. The functions hold no state and touch
 * no widget, so the same arguments in the same language give the same result. Texts go through
 * L10n with named arguments, which lets a translation place them where it needs.
 */
#include "Settings/SettingsRules.h"

#include "Export/ExportFilenameFormatter.h"
#include "Localization/L10n.h"
#include "Storage/CaptureLibraryStore.h"
#include "Theme/QuilUIScale.h"

#include <algorithm>
#include <cmath>

namespace quillora::SettingsRules {

// At 1.0 both zoom directions are open and no reset is offered; at 1.5 zooming in is closed while
// zooming out and reset are available.
ScaleControls scaleControls(double scale)
{
    // The same limits as AppSettings::canZoomOutUI and canZoomInUI.
    return ScaleControls{
        scale > 0.865,
        scale<1.485, std::abs(scale - 1.0)> 0.01,
        QuilUIScale::percentageLabel(scale),
    };
}

QString storageSummary(std::uint64_t bytes, const QList<CaptureItem>& items)
{
    const auto pinned =
        std::count_if(items.begin(), items.end(), [](const CaptureItem& item) { return item.isPinned; });
    return L10n::t(L10nKey::settingsStorageSummary,
                   {{QStringLiteral("size"), CaptureLibraryStore::formatByteCount(bytes)},
                    {QStringLiteral("count"), static_cast<qint64>(items.size())},
                    {QStringLiteral("pinned"), static_cast<qint64>(pinned)}});
}

QString clearMessage(int count)
{
    // Zero or a negative count gets its own wording instead of a cleared count.
    if (count < 1)
        return L10n::t(L10nKey::settingsNoUnpinned);
    return L10n::t(L10nKey::settingsClearedCount, {{QStringLiteral("count"), count}});
}

QString fileNameExample(const QString& nameTemplate, ExportImageFormat format, const QDateTime& now)
{
    // The sample name stands in for a capture's title, and the dot before the extension is added
    // below, after formatting.
    const QString name =
        ExportFilenameFormatter::format(nameTemplate, L10n::t(L10nKey::settingsSampleScreenshotName), now);
    return L10n::t(L10nKey::settingsFileNameExample,
                   {{QStringLiteral("example"), name + u'.' + fileExtension(format)},
                    {QStringLiteral("tokens"), QStringLiteral("{date}, {time}, {title}")}});
}

std::vector<CopyMode> offeredCopyModes()
{
    std::vector<CopyMode> modes;
    // The modes keep the order of allCases, so the picker's order is decided there.
    for (const CopyMode mode : CopyModes::allCases) {
        if (mode != CopyMode::commentsOnly)
            modes.push_back(mode);
    }
    return modes;
}

} // namespace quillora::SettingsRules

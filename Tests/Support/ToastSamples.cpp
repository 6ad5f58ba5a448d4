/*
 * Walks the whole table of localization keys, picks those that belong to toasts by their raw
 * names, and pairs each with a wording. One set of placeholder values serves all of them, so a new
 * row that names a further value needs an entry in that set. The samples come out in table order.
 */
#include "Support/ToastSamples.h"

#include "Localization/L10nKey.h"

namespace quillora::test {

std::vector<ToastSample> toastSamples()
{
    std::vector<ToastSample> samples;
    for (std::size_t i = 0; i < L10nKeys::count; ++i) {
        const L10nKey key = L10nKeys::at(i);
        const QString raw = rawValue(key);
        // These four messages lack the "toast." prefix, so they are picked by exact name. Another
        // notice without the prefix has to be added here to be sampled.
        const bool notice = raw == QStringLiteral("library.folderReplaced")
                            || raw == QStringLiteral("library.recovered")
                            || raw == QStringLiteral("library.errorFolderTaken")
                            || raw == QStringLiteral("settings.launchAtLoginFailed");
        // "library.recovered" passes as a notice and any "toast." key by its prefix; every other
        // key is skipped.
        if (!raw.startsWith(QStringLiteral("toast.")) && !notice)
            continue;
        // A row takes the values it names and ignores the rest.
        samples.push_back(
            {key, Wording(key, {{QStringLiteral("folder"), QStringLiteral("~/Pictures/Screenshots/Project notes")},
                                {QStringLiteral("file"), QStringLiteral("Screenshot 2026-12-25 at 19.26.29.png")},
                                {QStringLiteral("reason"),
                                 QStringLiteral("/home/user/Pictures/Screenshots/Screenshot 2026-12-25 at "
                                                "19.26.29.png: No space left on device")},
                                {QStringLiteral("title"), QStringLiteral("Screenshot 12/25/26 7:26:29 PM")},
                                {QStringLiteral("hex"), QStringLiteral("#FF6B35")},
                                {QStringLiteral("count"), 12},
                                {QStringLiteral("total"), 40},
                                {QStringLiteral("mode"), L10nKey::copyModeRichPasteName},
                                {QStringLiteral("dims"), QStringLiteral("2880 × 1800")},
                                {QStringLiteral("percent"), QStringLiteral("150 %")},
                                {QStringLiteral("copykeys"), QStringLiteral("Ctrl+C")},
                                {QStringLiteral("undokeys"), QStringLiteral("Ctrl+Z")}})});
    }
    return samples;
}

} // namespace quillora::test

/*
 * Decides from plain values what the first-run window shows: step numbers, screen-access answers,
 * desktop names and shortcut bindings go in; button lists, widths, text keys and finished texts
 * come out. Nothing is kept between calls, so the view asks again on each refresh. Finished texts
 * are looked up at the moment of the call, so a new language shows only once they are asked for
 * anew.
 */
#include "Onboarding/OnboardingRules.h"

#include "Localization/L10n.h"

#include <QStringList>

namespace quillora::OnboardingRules {

std::vector<BottomButton> bottomButtons(int step)
{
    if (step <= 0)
        return {BottomButton::skip, BottomButton::next};
    if (step == 1)
        return {BottomButton::back, BottomButton::next};
    // Step 2 and anything above count as the last step, matching the view, which shows its ready
    // step from 2 on.
    return {BottomButton::back, BottomButton::startWorking, BottomButton::openDemo};
}

double badgeWidth(int badge, int step)
{
    return badge == step ? currentBadgeWidth : otherBadgeWidth;
}

std::optional<L10nKey> screenAccessAdvice(ScreenAccessAnswer answer, const QStringList& desktops)
{
    // Desktops built on GNOME name it among theirs ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    const bool gnome = desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
    const bool kde = desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
    switch (answer) {
    case ScreenAccessAnswer::none:
    case ScreenAccessAnswer::granted: return std::nullopt;
    case ScreenAccessAnswer::failed: return L10nKey::permissionPortalFailed;
    // GNOME answers 2 to Deny and keeps answering it from its permission store; elsewhere 2 is
    // the portal's own failure.
    case ScreenAccessAnswer::denied: return gnome ? L10nKey::permissionDeniedGnome : L10nKey::permissionPortalFailed;
    case ScreenAccessAnswer::refusedUnasked:
        // GNOME refuses at once a request from a window that is not in front.
        if (gnome)
            return L10nKey::permissionRefusedGnome;
        return kde ? L10nKey::permissionRefusedUnaskedKde : L10nKey::permissionRefusedUnasked;
    case ScreenAccessAnswer::refused: break;
    }
    // Only a plain refusal gets here. GNOME is tested first, so a list naming both desktops gets
    // GNOME's advice.
    if (gnome)
        return L10nKey::permissionRefusedGnome;
    if (kde)
        return L10nKey::permissionRefusedKde;
    return L10nKey::permissionRefusedOther;
}

bool showsConsentTip(bool needsConsent, const QStringList& desktops)
{
    if (!needsConsent)
        return false;
    // Whole entries are compared, ignoring case: "Sway" matches "sway", but "sway-session" would
    // not.
    for (const char* wlroots : {"sway", "Hyprland", "wlroots", "river", "labwc", "Wayfire"})
        if (desktops.contains(QLatin1String(wlroots), Qt::CaseInsensitive))
            return false;
    return true;
}

QString readyShortcutText(const std::optional<HotKeyBinding>& binding)
{
    const QString text = binding ? binding->localizedDisplayString() : QString();
    // No binding and a binding with an empty text both end at the default keys.
    if (!text.isEmpty())
        return text;
    // The quick-comment default, written the way shortcuts are shown here.
    const auto fallback = defaultBinding(GlobalHotKeyAction::quickCommentArea);
    return fallback ? fallback->localizedDisplayString() : QStringLiteral("Shift+Super+2");
}

QString readyFirstRowTitle(const std::optional<HotKeyBinding>& binding, const std::vector<ShortcutCommand>& commands)
{
    for (const ShortcutCommand& command : commands)
        if (command.action == GlobalHotKeyAction::quickCommentArea)
            return L10n::t(L10nKey::onboardingStep3Row1Command, {{QStringLiteral("command"), command.command}});
    // Reached when the guide lists no command for this action, an empty list included.
    return L10n::t(L10nKey::onboardingStep3Row1Title, {{QStringLiteral("shortcut"), readyShortcutText(binding)}});
}

QString occupiedText(const std::set<GlobalHotKeyAction>& failed)
{
    if (failed.empty())
        return {};
    QStringList names;
    // The set yields its actions sorted and once each, so the names keep one order however the
    // failures came in.
    for (const GlobalHotKeyAction action : failed)
        names << displayName(action);
    return L10n::t(L10nKey::onboardingStep2PresetOccupied,
                   {{QStringLiteral("names"), names.join(QStringLiteral(", "))}});
}

} // namespace quillora::OnboardingRules

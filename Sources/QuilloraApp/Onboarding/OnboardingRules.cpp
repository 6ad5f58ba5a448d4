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
    return {BottomButton::back, BottomButton::startWorking, BottomButton::openDemo};
}

double badgeWidth(int badge, int step)
{
    return badge == step ? currentBadgeWidth : otherBadgeWidth;
}

std::optional<L10nKey> screenAccessAdvice(ScreenAccessAnswer answer, const QStringList& desktops)
{
    switch (answer) {
    case ScreenAccessAnswer::none:
    case ScreenAccessAnswer::granted: return std::nullopt;
    case ScreenAccessAnswer::failed: return L10nKey::permissionPortalFailed;
    case ScreenAccessAnswer::refused: break;
    }
    // Desktops built on GNOME name it among theirs ("ubuntu:GNOME", "GNOME-Classic:GNOME").
    if (desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return L10nKey::permissionRefusedGnome;
    if (desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive))
        return L10nKey::permissionRefusedKde;
    return L10nKey::permissionRefusedOther;
}

QString readyShortcutText(const std::optional<HotKeyBinding>& binding)
{
    const QString text = binding ? binding->localizedDisplayString() : QString();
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
    return L10n::t(L10nKey::onboardingStep3Row1Title, {{QStringLiteral("shortcut"), readyShortcutText(binding)}});
}

QString occupiedText(const std::set<GlobalHotKeyAction>& failed)
{
    if (failed.empty())
        return {};
    QStringList names;
    for (const GlobalHotKeyAction action : failed)
        names << displayName(action);
    return L10n::t(L10nKey::onboardingStep2PresetOccupied,
                   {{QStringLiteral("names"), names.join(QStringLiteral(", "))}});
}

} // namespace quillora::OnboardingRules

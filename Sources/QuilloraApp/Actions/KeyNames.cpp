#include "Actions/KeyNames.h"

#include "Localization/L10n.h"

#include <QKeySequence>

namespace quillora::KeyNames {

namespace {

struct NamedKey {
    Qt::Key key;
    L10nKey name;
};
constexpr NamedKey namedKeys[] = {
    {Qt::Key_Return, L10nKey::keyEnter},
    {Qt::Key_Enter, L10nKey::keyEnter},
    {Qt::Key_Tab, L10nKey::keyTab},
    {Qt::Key_Space, L10nKey::keySpace},
    {Qt::Key_Backspace, L10nKey::keyBackspace},
    {Qt::Key_Escape, L10nKey::keyEscape},
    {Qt::Key_Print, L10nKey::keyPrint},
    {Qt::Key_Delete, L10nKey::keyDelete},
};

} // namespace

std::optional<QString> localizedName(Qt::Key key)
{
    for (const NamedKey& named : namedKeys)
        if (named.key == key)
            return L10n::t(named.name);
    return std::nullopt;
}

QString localized(QKeyCombination keys)
{
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += L10n::t(L10nKey::keyControl) + QLatin1Char('+');
    if (modifiers & Qt::AltModifier)
        text += L10n::t(L10nKey::keyAlt) + QLatin1Char('+');
    if (modifiers & Qt::ShiftModifier)
        text += L10n::t(L10nKey::keyShift) + QLatin1Char('+');
    if (modifiers & Qt::MetaModifier)
        text += L10n::t(L10nKey::keySuper) + QLatin1Char('+');
    return text + localizedName(keys.key()).value_or(QKeySequence(keys.key()).toString(QKeySequence::PortableText));
}

QString localized(const QKeySequence& keys)
{
    return keys.isEmpty() ? QString() : localized(keys[0]);
}

} // namespace quillora::KeyNames

/*
 * Builds the text of a key combination for people to read. The overloads of localized() end in the
 * one that takes a finished key text and puts the modifiers before it. keyName() supplies that
 * text from the translated names, then the symbols, then Qt's own label.
 */
#include "Actions/KeyNames.h"

#include "Localization/L10n.h"

#include <QKeySequence>

namespace quillora::KeyNames {

namespace {

struct NamedKey {
    Qt::Key key;
    L10nKey name;
};
// Return and the keypad's Enter share one name, so the text doesn't tell them apart.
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

// Keys shown as a symbol in every language.
struct SymbolKey {
    Qt::Key key;
    const char16_t* symbol;
};
constexpr SymbolKey symbolKeys[] = {
    {Qt::Key_Left, u"\u2190"},
    {Qt::Key_Right, u"\u2192"},
    {Qt::Key_Down, u"\u2193"},
    {Qt::Key_Up, u"\u2191"},
};

} // namespace

std::optional<QString> localizedName(Qt::Key key)
{
    for (const NamedKey& named : namedKeys)
        if (named.key == key)
            return L10n::t(named.name);
    return std::nullopt;
}

QString keyName(Qt::Key key)
{
    if (std::optional<QString> name = localizedName(key))
        return *name;
    for (const SymbolKey& symbol : symbolKeys)
        if (symbol.key == key)
            return QString::fromUtf16(symbol.symbol);
    // PortableText bypasses Qt's own translations, so these labels don't change with the language.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString localized(QKeyCombination keys)
{
    return localized(keys.keyboardModifiers(), keyName(keys.key()));
}

QString localized(Qt::KeyboardModifiers modifiers, const QString& key)
{
    // The order of the tests is the order shown. Flags without a test here, such as the keypad's,
    // leave no trace in the text.
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += L10n::t(L10nKey::keyControl) + QLatin1Char('+');
    if (modifiers & Qt::AltModifier)
        text += L10n::t(L10nKey::keyAlt) + QLatin1Char('+');
    if (modifiers & Qt::ShiftModifier)
        text += L10n::t(L10nKey::keyShift) + QLatin1Char('+');
    if (modifiers & Qt::MetaModifier)
        text += L10n::t(L10nKey::keySuper) + QLatin1Char('+');
    return text + key;
}

QString localized(const QKeySequence& keys)
{
    // keys[0] is read only when there is a combination; later steps of a multi-step sequence are
    // left out.
    return keys.isEmpty() ? QString() : localized(keys[0]);
}

} // namespace quillora::KeyNames

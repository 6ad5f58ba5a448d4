#pragma once

#include "Localization/L10n.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace quillora {

// What a panel says, kept as a catalogue key and its placeholder values rather than as finished
// text, so a panel still up when the language changes speaks the new one.
class Wording {
public:
    // A placeholder value of a wording: fixed text (a file name, a number, a system's message) or a
    // catalogue key of its own, worded together with the text around it.
    struct Argument {
        QString text;
        std::optional<L10nKey> key;
        Argument(L10nKey value) : key(value) {}
        template <typename T, std::enable_if_t<std::is_constructible_v<L10nArgument, T>, int> = 0>
        Argument(T&& value) : text(L10nArgument(std::forward<T>(value)).text)
        {
        }
        friend bool operator==(const Argument&, const Argument&) = default;
    };

    Wording() = default;
    Wording(L10nKey key) : m_key(key) {}
    Wording(L10nKey key, std::initializer_list<std::pair<QString, Argument>> arguments);

    bool isEmpty() const { return !m_key; }
    // The text in the active language (main thread); empty for an empty wording.
    QString text() const;

    friend bool operator==(const Wording&, const Wording&) = default;

private:
    std::optional<L10nKey> m_key;
    QList<std::pair<QString, Argument>> m_arguments;
};

} // namespace quillora

#pragma once

#include "Localization/AppLanguage.h"

#include <QMap>
#include <QString>

#include <array>

namespace quillora {

// The seven texts of one catalogue key, in the column order ru en zh es fr pt de.
class LocalizedEntry {
public:
    LocalizedEntry(QString ru, QString en, QString zh, QString es, QString fr, QString pt, QString de);

    const QString& value(AppLanguage language) const { return m_texts[static_cast<std::size_t>(language)]; }
    QMap<AppLanguage, QString> valuesByLanguage() const;

    friend bool operator==(const LocalizedEntry&, const LocalizedEntry&) = default;

private:
    std::array<QString, 7> m_texts;
};

} // namespace quillora

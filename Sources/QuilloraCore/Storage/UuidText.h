#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace quillora::UuidText {

// JsonFormat::parseUuid without its pattern matching, for the index's many ids: exactly
// 8-4-4-4-12 hexadecimal digits of either case, nothing around them.
std::optional<QUuid> parse(QStringView text);
std::optional<QUuid> parse(QByteArrayView ascii);

} // namespace quillora::UuidText

#pragma once

#include "Actions/HotKeyBinding.h"
#include "Actions/StoredHotKeyOverride.h"
#include "Support/Expected.h"

#include <QByteArray>
#include <QJsonValue>

// The stored form of global shortcuts as the settings file keeps it, {"keyCode": n, "modifiers": n}
// with the key's position code (StoredKeyCodes) and a mask of command 0x100, shift 0x200, option
// 0x800 and control 0x1000 (command is Super, option is Alt), read into Qt's key vocabulary. What
// a QKeyCombination cannot hold rides in the binding's remainder, so a shortcut read and written
// again gives back the text it was read from.
namespace quillora::HotKeyCodec {

// Both members required, unsigned 32-bit integers; other members are dropped.
Expected<HotKeyBinding> read(const QJsonValue& json);
// Fails for a combination whose key has no stored code and no remainder to name it.
Expected<QJsonValue> write(const HotKeyBinding& binding);

// {"binding": {...}}, or {} without a binding. A missing or null "binding" is no binding; any
// other value must be a binding.
Expected<StoredHotKeyOverride> readOverride(const QJsonValue& json);
Expected<QJsonValue> writeOverride(const StoredHotKeyOverride& entry);

// The overrides as one compact JSON object.
Expected<QByteArray> encode(const HotKeyOverrides& overrides);
// Every value must be an override object, else the whole text is unreadable.
Expected<HotKeyOverrides> decode(const QByteArray& json);

} // namespace quillora::HotKeyCodec

#pragma once

#include "Actions/GlobalHotKeyAction.h"

#include <QObject>

#include <optional>

namespace quillora {

// The settings window's one "action being recorded", shared by all its shortcut rows, so at
// most one row records at a time and a row that starts recording takes over from another.
class HotKeyRecordingAction final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    std::optional<GlobalHotKeyAction> value() const { return m_value; }
    // An equal value changes nothing and emits nothing.
    void setValue(std::optional<GlobalHotKeyAction> value);

signals:
    void valueChanged(std::optional<quillora::GlobalHotKeyAction> value);

private:
    std::optional<GlobalHotKeyAction> m_value;
};

} // namespace quillora

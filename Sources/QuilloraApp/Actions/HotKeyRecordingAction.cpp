/*
 * Stores the action being recorded before announcing it, so a slot that calls value() sees the new
 * one.
 */
#include "Actions/HotKeyRecordingAction.h"

namespace quillora {

void HotKeyRecordingAction::setValue(std::optional<GlobalHotKeyAction> value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    emit valueChanged(value);
}

} // namespace quillora

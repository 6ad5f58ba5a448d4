#include "Scrolling/ScrollFinishKeys.h"

#include "Platform/GlobalKeyGrabber.h"
#include "Platform/InputMonitor.h"

namespace quillora {

ScrollFinishKeys::ScrollFinishKeys(GlobalKeyGrabber& grabber, InputMonitor& input) : m_grabber(grabber), m_input(input)
{
}

bool ScrollFinishKeys::install(Actions actions)
{
    m_actions = std::move(actions);
    m_input.setWheelCallback([this](InputMonitor::Wheel) { m_actions.userWheel(); });
    m_input.setKeyCallback([this](Qt::Key key) { onKey(key, false); });
    // Without raw input the keys still come through the grabs and our own focused windows.
    const bool rawInput = m_input.start().hasValue();
    m_ownWindowKeys.install([this](Qt::Key key) { onKey(key, true); });
    // A key another client holds still finishes through the raw input.
    m_grabber.setPressedCallback([this](QKeyCombination keys) { onKey(keys.key(), true); });
    return rawInput;
}

void ScrollFinishKeys::remove()
{
    m_input.stop();
    m_input.setWheelCallback(nullptr);
    m_input.setKeyCallback(nullptr);
    m_ownWindowKeys.remove();
    hold(false);
    m_grabber.setPressedCallback(nullptr);
}

void ScrollFinishKeys::hold(bool hold)
{
    if (hold == !m_grabbedKeys.empty())
        return;
    if (!hold) {
        for (const Qt::Key key : m_grabbedKeys)
            m_grabber.ungrab(key);
        m_grabbedKeys.clear();
        return;
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        if (m_grabber.grab(key))
            m_grabbedKeys.push_back(key);
    }
}

void ScrollFinishKeys::onKey(Qt::Key key, bool taken)
{
    // The grab and the raw input may both report one press; the second finds the session ended.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Space:
    case Qt::Key_Enter:
        if (taken || m_actions.pointerOverCapture())
            m_actions.finish();
        break;
    case Qt::Key_Escape: m_actions.cancel(); break;
    default: break;
    }
}

} // namespace quillora

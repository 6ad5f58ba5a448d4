#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillora::SwayIpc {

inline constexpr int timeoutMs = 2000;
// Message types of sway's IPC (the i3 protocol).
inline constexpr std::uint32_t runCommand = 0;
inline constexpr std::uint32_t getOutputs = 3;
inline constexpr std::uint32_t getTree = 4;

// One exchange over sway's IPC socket (SWAYSOCK): the answer's JSON, none when the socket does
// not answer in time or answers something else.
std::optional<QJsonDocument> ask(const QString& socketPath, std::uint32_t type, const QByteArray& payload = {});

// The socket of the session's sway, empty when Qt does not talk Wayland to one.
QString sessionSocket();

// The logical rectangle of the focused output in a get_outputs answer; none when none is.
std::optional<QRect> focusedOutput(const QJsonDocument& outputs);
// Where the pointer is taken to be: Qt's position where it lies on the focused output (it is
// true while the pointer is over a window of ours), else the focused output's centre, for Qt
// keeps the last position it saw over our windows, which may be on another output.
QPoint pointerOn(QPoint reported, const std::optional<QRect>& focusedOutput);

} // namespace quillora::SwayIpc

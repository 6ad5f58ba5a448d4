#pragma once

#include <QString>

#include <optional>

namespace quillora::CaptureTitle {

inline constexpr int maximumLength = 200;

// Another program's text made fit for a title: control characters dropped, blanks trimmed,
// cut to the maximum length.
QString sanitized(const QString& text);
// The suggested title of a window capture: "App — Title", or "App" alone for a blank title;
// none without an application name.
std::optional<QString> forWindow(const QString& appName, const QString& windowTitle);

} // namespace quillora::CaptureTitle

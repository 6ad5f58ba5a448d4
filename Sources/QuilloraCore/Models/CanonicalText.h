#pragma once

#include <QString>

namespace quillora::CanonicalText {

// Texts compare as the user sees them: canonically equivalent strings (a precomposed "é" and
// "e" plus a combining accent) are equal.
inline bool equal(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace quillora::CanonicalText

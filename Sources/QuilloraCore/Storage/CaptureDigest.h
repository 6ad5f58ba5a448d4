#pragma once

#include "Models/AnnotationDocumentState.h"

#include <QString>

#include <cstdint>

namespace quillora {

// What a library entry keeps of a document: counts and the pins' comments, trimmed, in order.
struct CaptureDigest {
    std::int64_t annotationCount = 0;
    std::int64_t pinCount = 0;
    // Pins whose comment is not empty after trimming white space and line breaks at both ends.
    std::int64_t commentCount = 0;
    // The first such comment, or empty.
    QString commentPreview;
    // All such comments joined by single spaces, or empty.
    QString searchableComments;

    friend bool operator==(const CaptureDigest&, const CaptureDigest&) = default;

    // Independent of the numbering options: a comment counts also when they hide comments.
    static CaptureDigest extract(const AnnotationDocumentState& state);
};

} // namespace quillora

/*
 * Walks a document's annotations once and condenses them into counts and comment text for a
 * library entry.
 */
#include "Storage/CaptureDigest.h"

#include <QStringList>

namespace quillora {

CaptureDigest CaptureDigest::extract(const AnnotationDocumentState& state)
{
    CaptureDigest digest;
    digest.annotationCount = state.annotations.size();
    QStringList comments;
    for (const AnnotationItem& item : state.annotations) {
        const auto* pin = item.kind.as<AnnotationKind::NumberedPin>();
        if (!pin)
            continue;
        ++digest.pinCount;
        // QString::trimmed drops the Unicode white space and line breaks at both ends.
        QString comment = pin->comment.trimmed();
        if (!comment.isEmpty())
            comments.append(std::move(comment));
    }
    // Pins commented " a ", blank and "b" give three pins but two comments, the preview "a" and
    // the searchable text "a b".
    digest.commentCount = comments.size();
    if (!comments.isEmpty()) {
        digest.commentPreview = comments.first();
        digest.searchableComments = comments.join(QLatin1Char(' '));
    }
    return digest;
}

} // namespace quillora

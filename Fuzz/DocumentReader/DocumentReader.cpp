// Feeds arbitrary bytes to the annotation document reader. The reader must refuse bad input with
// an error and never crash, hang or allocate without bound; a document it accepts must survive
// a write and a second read unchanged.
#include "Models/AnnotationDocumentState.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const quillora::Expected<quillora::AnnotationDocumentState> state =
        quillora::AnnotationDocumentState::fromFileData(bytes);
    if (!state)
        return 0;
    // Infinite numbers (a literal beyond the double range) cannot be written back: that is a refusal, not a fault.
    const quillora::Expected<QByteArray> written = state->toFileData();
    if (!written)
        return 0;
    const quillora::Expected<quillora::AnnotationDocumentState> reread =
        quillora::AnnotationDocumentState::fromFileData(written.value());
    if (!reread || !(reread.value() == state.value()))
        std::abort();
    return 0;
}

/*
 * Picks the wording for a library notice; a value outside the enumeration reads as the recovered
 * one.
 */
#include "Storage/LibraryNotice.h"

namespace quillora {

Wording wording(LibraryNotice notice)
{
    switch (notice) {
    case LibraryNotice::recovered: return Wording(L10nKey::libraryRecovered);
    case LibraryNotice::folderReplaced: return Wording(L10nKey::libraryFolderReplaced);
    }
    return Wording(L10nKey::libraryRecovered);
}

} // namespace quillora

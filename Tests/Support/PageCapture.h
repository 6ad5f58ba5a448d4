#pragma once

#include <QImage>

namespace quillora::test {

// What a capture of a document window looks like: a dark title bar over light rows, one of them
// with a line of text.
QImage pageCapture(int width, int height);

} // namespace quillora::test

// Test entry: isolates the process from the real home and settings, then runs GoogleTest
// inside a Qt application (offscreen unless a display platform was chosen), failing any test
// during which Qt warns.
#include "Platform/ImageLimits.h"
#include "Support/QtWarnings.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#ifdef QUILLORA_TEST_WIDGETS
#include "Widgets/MenuCheckStyle.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    quillora::test::isolateEnvironment();
    quillora::test::failTestsOnQtWarnings();
    TestApplication app(argc, argv);
    // As the program does at start: one reader limit for every image.
    quillora::ImageLimits::installReaderLimit();
#ifdef QUILLORA_TEST_WIDGETS
    quillora::MenuCheckStyle::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

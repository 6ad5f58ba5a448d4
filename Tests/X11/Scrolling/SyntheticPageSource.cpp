// The stitcher tests' synthetic page, shared by building its source here too.
#include "Core/Capture/SyntheticPage.cpp"

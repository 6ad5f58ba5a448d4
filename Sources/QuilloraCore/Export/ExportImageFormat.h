#pragma once

// The formats moved below the codecs that use them.
#include "Platform/ExportImageFormat.h"

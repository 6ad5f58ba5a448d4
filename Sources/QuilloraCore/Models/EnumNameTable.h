#pragma once

// The tables moved below the models, where the localisation can use them too.
#include "Support/EnumNameTable.h"

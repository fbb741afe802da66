// Progress display: see progress.h.
#include "progress.h"

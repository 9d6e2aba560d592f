#include "BrimelRig.h"

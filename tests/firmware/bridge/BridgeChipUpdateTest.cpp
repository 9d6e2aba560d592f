#include "BridgeTestSupport.h"

#include "shell/gm.h"

#include "shell/baner_ad_show.h"

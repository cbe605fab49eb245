// A screen header that reaches up into the app: the layer check must name it.
#pragma once
#include "app/dispatch.h"
